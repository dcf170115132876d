// What lies under a name where a build would put its program: nothing, a program, or something
// else.
#pragma once

#include <string>

namespace platform {

enum class ProgramFileState {
  Missing,     // nothing of that name
  Program,     // a regular file the system can run
  NotProgram,  // a folder, or a file the system would not run as a program
};

// Linux: a regular file with an execute permission bit is a program.
// Windows: a regular file that begins with the "MZ" of an executable.
ProgramFileState ProgramFileStateOf(const std::string& name);

}  // namespace platform
