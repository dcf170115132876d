// A program on a pseudo-terminal of its own, relayed to this terminal: CP866 inside, UTF-8 outside.
#pragma once

#include <string>
#include <vector>

#include "platform/exit_report.h"

namespace platform {

// What the relay saw of the program's end.
struct RelayOutcome {
  ProgramEnd end;         // how the program ended (not set when it could not start)
  double seconds = 0;     // from its start to its end
  bool started = false;   // false when it could not be started
  bool endedLine = true;  // the last thing written to standard output ended a line
  bool stopped = false;   // ended on request (SIGTERM or SIGHUP to the runner)
};

// Starts argv (looked up on PATH when it has no "/") on a new pseudo-terminal
// that takes this terminal's settings and window size, and relays until the
// program ends: its output decoded from CP866 (see ConsoleOutputDecoder) to standard output,
// standard input encoded from UTF-8 to CP866. Window-size changes are passed on. When standard
// input ends, the program reads end-of-file. Returns the program's exit status (128 + signal number
// when a signal ended it; 127 when it could not be started, after a message on standard error).
// `outcome`, when given, receives how and when the program ended.
// `input`, when not -1, is an open descriptor the program gets as its standard input instead of
// the pseudo-terminal; it reads its bytes unchanged, then end-of-file. Its output still goes to
// the pseudo-terminal and is decoded as usual, and keys still reach the terminal (Ctrl+C stops the
// program). The descriptor stays the caller's.
// SIGTERM or SIGHUP to the runner stops the program: its process group and
// session get SIGTERM, and SIGKILL half a second later.
int RelayUnderPty(const std::vector<std::string>& argv, RelayOutcome* outcome = nullptr,
                  int input = -1);

}  // namespace platform
