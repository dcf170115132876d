// After the program: the line telling how it ended, then one key closes the console.
#pragma once

#include "platform/console_runner/pty_relay.h"

namespace platform {

// Writes the hold line (on a line of its own) to standard output and waits for
// one key on standard input: keys typed before the line appeared do not count.
// On a terminal the key is read raw (any key, Ctrl+C included, closes); on
// anything else one byte or the end of input does.
void HoldAfterEnd(const RelayOutcome& outcome);

}  // namespace platform
