// After the program: the line telling how it ended, then one key closes the console.
#pragma once

#include <string_view>

#include "platform/console_runner/pty_relay.h"

namespace platform {

// Writes the hold line (on a line of its own) to standard output and waits for
// one key on standard input: keys typed before the line appeared do not count,
// and neither do the terminal's own replies to queries the program made
// (HoldInputScan). On a terminal the key is read raw (any key, Ctrl+C included,
// closes); on anything else one byte or the end of input does.
void HoldAfterEnd(const RelayOutcome& outcome);

// What bytes read from the terminal during the hold hold.
enum class HoldInput {
  Key,         // a key press (or something that is no terminal reply)
  Replies,     // only complete replies of the terminal (cursor position, device
               // attributes, status, mode and window reports, OSC, DCS and APC strings)
  Incomplete,  // the start of an escape sequence: wait a moment for the rest
};
HoldInput ScanHoldInput(std::string_view bytes);

}  // namespace platform
