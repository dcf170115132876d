// The console's output decoding: CP866 runs, the code-set switches and compiler UTF-8.
#include "platform/console_runner/console_output.h"

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr char kEscape = '\x1B';

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

enum class Verdict { Take, Reject, NeedMore };

// Whether the UTF-8 sequence at the start of `data` is a character of a compiler's message.
Verdict Utf8Character(std::string_view data, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(data[0]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE2) {
    length = 3;  // U+2000..U+2FFF, of which only some blocks are taken
  } else {
    return Verdict::Reject;
  }
  if (data.size() >= 2) {
    const auto second = static_cast<unsigned char>(data[1]);
    if (!IsContinuation(second)) return Verdict::Reject;
    // U+2000..U+207F punctuation, U+2190..U+21FF arrows, U+2500..U+257F box drawing.
    if (length == 3 && !(second == 0x80 || second == 0x81 || second == 0x86 || second == 0x87 ||
                         second == 0x94 || second == 0x95)) {
      return Verdict::Reject;
    }
  }
  if (data.size() < length) return Verdict::NeedMore;
  if (length == 3 && !IsContinuation(static_cast<unsigned char>(data[2]))) return Verdict::Reject;
  return Verdict::Take;
}

}  // namespace

std::string ConsoleOutputDecoder::Feed(std::string_view bytes) {
  std::string data;
  if (!pending_.empty()) {
    data = std::move(pending_);
    pending_.clear();
    data.append(bytes);
    bytes = data;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t run = 0;  // start of bytes not yet written, all of the current code page
  auto flushRun = [&](std::size_t end) {
    if (end > run) out += DecodeSingleByte(bytes.substr(run, end - run), CodePage::Cp866);
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == kEscape) {
      const bool cut = i + 1 == bytes.size() || (bytes[i + 1] == '%' && i + 2 == bytes.size());
      if (cut) {
        flushRun(i);
        pending_.assign(bytes.substr(i));
        return out;
      }
      if (bytes[i + 1] == '%' && (bytes[i + 2] == 'G' || bytes[i + 2] == '@')) {
        flushRun(i);
        utf8_ = bytes[i + 2] == 'G';
        i += 3;
        run = i;
        continue;
      }
      ++i;  // any other escape sequence is the terminal's
      continue;
    }
    if (c < 0x80 || !utf8_) {
      ++i;
      continue;
    }
    std::size_t length = 1;
    switch (Utf8Character(bytes.substr(i), length)) {
      case Verdict::Take:
        flushRun(i);
        out.append(bytes.substr(i, length));
        i += length;
        run = i;
        break;
      case Verdict::NeedMore:
        flushRun(i);
        pending_.assign(bytes.substr(i));
        return out;
      case Verdict::Reject:
        ++i;
        break;
    }
  }
  flushRun(i);
  return out;
}

std::string ConsoleOutputDecoder::Flush() {
  std::string out = DecodeSingleByte(pending_, CodePage::Cp866);
  pending_.clear();
  return out;
}

}  // namespace platform
