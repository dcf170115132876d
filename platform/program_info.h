// The running program's own path and its command-line arguments, as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Full path of the running executable.
std::string ExecutablePath();

// The command-line arguments after the program name, as UTF-8. On Windows they
// are read from the UTF-16 command line, since argv loses what the ANSI code page lacks.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace platform
