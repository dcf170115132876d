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
  // A file whose bytes the program reads as its standard input, unchanged, instead
  // of the console's keyboard; empty: the keyboard. Its output still goes to the
  // console. The file must stay until the program has opened it.
  std::string input{};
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
  // Whether a command started here (any of them, not only the last) still runs;
  // a console held open after its command has ended does not count.
  virtual bool AnyRunning() = 0;
  // Ends every command started here that still runs, each with everything it
  // started, and closes its console. Returns at once; the end follows within a
  // short bound even for a program that ignores the request to end.
  virtual void StopAll() = 0;
};

// The real child process of this system. `programDir` is the folder of the
// running program (with a trailing delimiter); on Linux the console runner lives there.
// Windows: CreateProcessW with a new console; `text` is the command line. A held
// command runs under velmor-console.exe from `programDir` (the plain command when it is missing);
// so does a command with an input file, which needs the runner (ConsoleUnavailableError without).
// Each start is a job object of its own, ended as a whole by StopAll; the system's
// crash dialogs are off for it.
// Linux: a terminal window (x-terminal-emulator, xterm, gnome-terminal, konsole,
// xfce4-terminal, mate-terminal, lxterminal; the environment variable
// VELMOR_TERMINAL names another) runs `argv` under the console runner, in the
// current directory; the wait ends when the command itself has ended. StopAll
// asks each runner to end its program's process group and session (SIGTERM,
// then SIGKILL) and to close its window; every terminal started is reaped.
std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir);

}  // namespace platform
