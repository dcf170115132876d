// A program on a pseudo-terminal of its own, relayed to this terminal: CP866 inside, UTF-8 outside.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv (looked up on PATH when it has no "/") on a new pseudo-terminal
// that takes this terminal's settings and window size, and relays until the
// program ends: its output decoded from CP866 to standard output, standard
// input encoded from UTF-8 to CP866. Window-size changes are passed on. When
// standard input ends, the program reads end-of-file. Returns the program's
// exit status (128 + signal number when a signal ended it; 127 when it could
// not be started, after a message on standard error).
int RelayUnderPty(const std::vector<std::string>& argv);

}  // namespace platform
