// A tool run without a window of its own, its standard output and error read as one stream.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/errors.h"

namespace platform {

// The tool itself could not be started (not found, not executable); the
// message is the system's reason. A tool that starts and fails is no error: it
// has an exit code.
class ToolStartError : public ProcessError {
 public:
  using ProcessError::ProcessError;
};

// Runs `command` in the current directory with no console window, standard
// input empty and standard output and error merged into one pipe in the order
// the tool wrote them. `output` is called on the calling thread with each chunk
// of bytes as it arrives (never with an empty chunk). Returns the tool's exit
// code once it has ended and its output is read to the end (a tool ended by a
// signal gives 128 + the signal number).
// Windows: CreateProcessW with `command.text` as the command line; Linux: the
// argument vector, the program found on PATH when it has no "/".
// Throws ToolStartError when the tool cannot be started.
int RunCaptured(const Command& command, const std::function<void(std::string_view)>& output);

// Where the system looks for a program named without a directory: the search path.
std::string ToolSearchPath();

// Runs tools for the build; the real one is RunCaptured, tests put a stand-in.
class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  virtual int Run(const Command& command, const std::function<void(std::string_view)>& output) = 0;
};

// The runner that starts real tools with RunCaptured.
ToolRunner& CapturedToolRunner();

}  // namespace platform
