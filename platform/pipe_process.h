// A child process whose standard input and output are connected to this program (gdb's machine
// interface).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace platform {

// A running child with its input and output in our hands: lines are written to
// it, its output (standard output and error as one stream) is read with a bound.
// It has no console window. Destroying the object ends the child and everything
// it started, as Kill does.
class PipeProcess {
 public:
  virtual ~PipeProcess() = default;
  // Writes all the bytes to the child's standard input. Throws ProcessError when
  // the child no longer reads (it has ended).
  virtual void Write(std::string_view bytes) = 0;
  // Waits at most `timeout` for output and returns what has arrived; empty when
  // nothing came in time or the output has ended (see OutputEnded).
  virtual std::string Read(std::chrono::milliseconds timeout) = 0;
  // True once the child and everything holding its output have closed it.
  virtual bool OutputEnded() const = 0;
  // Waits at most `timeout` for the child to end; its exit code, or nothing while it runs.
  virtual std::optional<int> Wait(std::chrono::milliseconds timeout) = 0;
  // Ends the child and the processes it started, at once, and waits for it.
  virtual void Kill() = 0;
  virtual long ProcessId() const = 0;
};

// Starts argv in the folder `workDir` (the current one when empty). argv[0] without
// a folder is looked up on the search path (Linux); on Windows it should be a full
// path. On Linux the child's SHELL is /bin/sh (gdb starts programs through it).
// Throws ProcessError when the program cannot be started.
std::unique_ptr<PipeProcess> StartPipeProcess(const std::vector<std::string>& argv,
                                              const std::string& workDir);

}  // namespace platform
