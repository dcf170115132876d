// A child process started in a console of its own; only the last started child is remembered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One command: `text` is the command line as the user sees it (and as Windows
// receives it); `argv` is the same command as an argument vector (used on Linux,
// where no shell stands in between).
struct Command {
  std::string text;
  std::vector<std::string> argv;
  // Keep the console open after the command has ended, with a line telling how
  // it ended and how long it ran, until a key is pressed. Waiting for the command
  // still ends when the command itself ends.
  bool hold = false;
  bool operator==(const Command&) const = default;
};

class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  virtual void SetCommandLine(const Command& command) = 0;
  // Starts the command in a new console window and returns once it exists.
  // Throws ProcessError when it cannot be started (empty command, missing program,
  // no terminal emulator).
  virtual void Execute() = 0;
  // Waits without limit until the child started last has ended; returns at once
  // when it has ended or nothing was started. `idle` is called repeatedly while
  // waiting (the window uses it to keep painting).
  virtual void WaitOnExit(const std::function<void()>& idle) = 0;
};

// The real child process of this system. `programDir` is the folder of the
// running program (with a trailing delimiter); on Linux the console runner lives there.
// Windows: CreateProcessW with a new console; `text` is the command line. A held
// command runs under velmor-console.exe from `programDir` (the plain command when it is missing).
// Linux: a terminal window (x-terminal-emulator, xterm, gnome-terminal, konsole,
// xfce4-terminal, mate-terminal, lxterminal; the environment variable
// VELMOR_TERMINAL names another) runs `argv` under the console runner, in the
// current directory; the wait ends when the command itself has ended.
std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir);

}  // namespace platform
