// The console runner's hold: the end line written, one raw key awaited.
#include "platform/console_runner/hold.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

void WriteText(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void ReadOneByte() {
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void HoldAfterEnd(const RelayOutcome& outcome) {
  std::string text = outcome.endedLine ? "" : "\n";
  text += HoldLine(outcome.end, outcome.seconds, false);
  WriteText(text);

  termios original{};
  if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &original) != 0) {
    ReadOneByte();
    WriteText("\n");
    return;
  }
  termios raw = original;
  ::cfmakeraw(&raw);
  raw.c_oflag = original.c_oflag;  // output keeps its line ends
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSAFLUSH drops what was typed for the program and never read.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  ReadOneByte();
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
  WriteText("\n");
}

}  // namespace platform
