// The console of a program being debugged: a terminal window of its own, as the run command gives.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

class DebugConsole {
 public:
  virtual ~DebugConsole() = default;
  // Opens the console for the program `title` names; returns at once. Throws
  // ProcessError (ConsoleUnavailableError when no terminal can be shown).
  virtual void Open(const std::string& title) = 0;
  // The terminal device the debugger gives the program, once the console is there:
  // Linux: the console runner's pseudo-terminal (CP866 inside, UTF-8 outside);
  // Windows: empty, the debugger opens a new console itself. Nothing while the
  // console is still starting.
  virtual std::optional<std::string> Device() = 0;
  // Closes the console's window and ends whatever holds it open.
  virtual void Close() = 0;
};

// `programDir` is the running program's folder with a trailing delimiter (the
// console runner lives there).
std::unique_ptr<DebugConsole> MakeDebugConsole(const std::string& programDir);

// Whether the process with this id is blocked reading its standard input (a program
// waiting for the pupil to type). Nothing when the system cannot tell.
std::optional<bool> WaitsForInput(long processId);

// Whether the process with this id still runs (a program gdb holds stopped counts as
// running; one killed from outside, not yet reaped by gdb, does not).
bool ProcessAlive(long processId);

// Ends the process with this id at once: the program being debugged, when its
// debugger could not end it. Nothing happens when there is no such process.
void KillProcessById(long processId);

}  // namespace platform
