// Finding gdb: beside the compiler on Windows, else on the search path.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace debugger {

// No gdb was found; what() says in Russian where it was looked for and what to install.
class GdbNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The gdb to start. Windows: `compilerDir`\bin\gdb.exe (every MinGW ships one) when
// compilerDir is set, then gdb.exe in each folder of `searchPath` (";" separated).
// Linux: gdb in each folder of `searchPath` (":" separated). `isProgram` tells
// whether a file of that name exists and can be run.
// Throws GdbNotFoundError.
std::string FindGdb(const std::string& compilerDir, const std::string& searchPath, bool windows,
                    const std::function<bool(const std::string&)>& isProgram);

}  // namespace debugger
