// The console runner's hold: the end line written, one raw key awaited.
#include "platform/console_runner/hold.h"

#include <poll.h>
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

// How long the rest of an escape sequence may take to arrive; a lone ESC is then the Escape key.
constexpr int kSequenceRestMs = 100;

// Waits for a real key on a raw terminal: the terminal's replies are read and dropped.
void ReadOneKey() {
  std::string pending;
  while (true) {
    if (!pending.empty()) {
      const HoldInput scan = ScanHoldInput(pending);
      if (scan == HoldInput::Key) return;
      if (scan == HoldInput::Replies) pending.clear();
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, pending.empty() ? -1 : kSequenceRestMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return;  // an escape sequence left unfinished was typed (Escape, Alt+key)
    if (ready < 0) return;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

bool IsParameter(char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }

// The length of a CSI reply at the start of `s` (after ESC [), 0 when it is no
// reply, npos when it is not complete yet.
std::size_t CsiReplyLength(std::string_view s) {
  std::size_t i = 0;
  const char lead = i < s.size() ? s[i] : '\0';
  if (lead == '?' || lead == '>' || lead == '=') ++i;
  while (i < s.size() && IsParameter(s[i])) ++i;
  if (i < s.size() && s[i] == '$') ++i;  // DECRPM: CSI ? n ; m $ y
  if (i >= s.size()) return std::string_view::npos;
  const char final = s[i];
  const bool reply =
      final == 'R' || final == 'c' || final == 'n' || final == 'y' || (final == 't' && lead != '?');
  if (!reply || (final == 'y' && s[i - 1] != '$')) return 0;
  return i + 1;
}

// The length of a string sequence (OSC, DCS, APC) after its introducer, ended by
// BEL or ESC \; npos when not complete yet.
std::size_t StringLength(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\a') return i + 1;
    if (s[i] == '\x1B') {
      if (i + 1 >= s.size()) return std::string_view::npos;
      if (s[i + 1] == '\\') return i + 2;
    }
  }
  return std::string_view::npos;
}

}  // namespace

HoldInput ScanHoldInput(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes[0] != '\x1B') return HoldInput::Key;
    if (bytes.size() < 2) return HoldInput::Incomplete;
    std::size_t length = 0;
    const std::string_view rest = bytes.substr(2);
    switch (bytes[1]) {
      case '[':
        length = CsiReplyLength(rest);
        break;
      case ']':
      case 'P':
      case '_':
        length = StringLength(rest);
        break;
      default:
        return HoldInput::Key;  // Alt+key, ESC O A (an arrow key) and the like
    }
    if (length == std::string_view::npos) return HoldInput::Incomplete;
    if (length == 0) return HoldInput::Key;  // ESC [ A and other keys
    bytes.remove_prefix(2 + length);
  }
  return HoldInput::Replies;
}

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
  ReadOneKey();
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
  WriteText("\n");
}

}  // namespace platform
