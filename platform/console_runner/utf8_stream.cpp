// Incremental UTF-8 to CP866 conversion for the console runner's input side.
#include "platform/console_runner/utf8_stream.h"

#include "platform/codepage.h"

namespace platform {
namespace {

// The length a lead byte announces; 1 for ASCII and for bytes that cannot start a character.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where an unfinished character at the end of `data` begins, or data.size().
std::size_t IncompleteTail(std::string_view data) {
  const std::size_t n = data.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(data[n - back]);
    if (IsContinuation(c)) continue;
    return SequenceLength(c) > back ? n - back : n;
  }
  return n;
}

}  // namespace

std::string Utf8ToCp866Stream::Feed(std::string_view bytes) {
  pending_.append(bytes);
  const std::size_t split = IncompleteTail(pending_);
  std::string out = EncodeSingleByte(std::string_view(pending_).substr(0, split), CodePage::Cp866);
  pending_.erase(0, split);
  return out;
}

std::string Utf8ToCp866Stream::Flush() {
  std::string out = EncodeSingleByte(pending_, CodePage::Cp866);
  pending_.clear();
  return out;
}

}  // namespace platform
