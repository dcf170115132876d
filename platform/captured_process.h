// A tool run without a window of its own, its standard output and error read as one stream.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/os_values.h"

namespace platform {

// The tool itself could not be started (not found, not executable); the
// message is the system's reason. A tool that starts and fails is no error: it
// has an exit code.
class ToolStartError : public ProcessError {
 public:
  using ProcessError::ProcessError;
};

// A tool ended early because its stop was requested; its output so far was passed on.
class ToolStoppedError : public ProcessError {
 public:
  using ProcessError::ProcessError;
};

// Asks, from any thread, that the tools of a build be ended.
class StopFlag {
 public:
  void Request() { requested_.store(true); }
  bool Requested() const { return requested_.load(); }
  // For the next build, once no tool of the last one runs.
  void Reset() { requested_.store(false); }

 private:
  std::atomic<bool> requested_{false};
};

// Runs `command` in the current directory with no console window, standard
// input empty and standard output and error merged into one pipe in the order
// the tool wrote them. `output` is called on the calling thread with each chunk
// of bytes as it arrives (never with an empty chunk). Returns the tool's exit
// code once it has ended and its output is drained (a tool ended by a signal
// gives 128 + the signal number). Reading goes on after the tool's end only
// while output still comes, for a short time: a process the tool left behind
// that holds the pipe open never holds up the result.
// The tool runs with everything it starts as one tree (Linux: a process group
// of its own; Windows: a job object), and crash dialogs of the system are off
// for it (Windows). When `stop` is requested the whole tree is ended at once and
// ToolStoppedError is thrown.
// Windows: CreateProcessW with `command.text` as the command line; Linux: the
// argument vector, the program found on PATH when it has no "/".
// Throws ToolStartError when the tool cannot be started.
int RunCaptured(const Command& command, const std::function<void(std::string_view)>& output,
                const StopFlag* stop = nullptr);

// How long the output of an ended tool is still read once nothing more arrives, and at most.
inline constexpr int kDrainQuietMs = 250;
inline constexpr int kDrainLimitMs = 2000;

// Where the system looks for a program named without a directory: the search path.
std::string ToolSearchPath();

// A search-path value with `folder` first: an entry naming the same folder (on Windows without
// regard to case, with or without a trailing delimiter) moves to the front instead of being
// repeated. Entries are split at ';' for Windows, at ':' for Linux.
std::string SearchPathWithFirst(const std::string& path, const std::string& folder,
                                PathStyle style);
// Puts `folder` first on this process's search path, which every program it starts inherits:
// a pupil's program finds its compiler's libraries (libstdc++-6.dll and the others) as it
// would in the compiler's own console.
void PutFirstOnSearchPath(const std::string& folder);

// Runs tools for the build; the real one is RunCaptured, tests put a stand-in.
class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  virtual int Run(const Command& command, const std::function<void(std::string_view)>& output) = 0;
  // The same, ended with its process tree when `stop` is requested (ToolStoppedError).
  // A runner that cannot end its tools runs them to their end.
  virtual int RunStoppable(const Command& command,
                           const std::function<void(std::string_view)>& output,
                           const StopFlag& stop) {
    (void)stop;
    return Run(command, output);
  }
};

// The runner that starts real tools with RunCaptured.
ToolRunner& CapturedToolRunner();

}  // namespace platform
