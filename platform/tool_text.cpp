// UTF-8 validity and the run-by-run decoding of tool output, shared by both systems.
#include "platform/tool_text.h"

#include "platform/codepage.h"

namespace platform {
namespace {

// One well-formed UTF-8 character at `at`; `length` 0 when there is none.
char32_t DecodeAt(std::string_view bytes, std::size_t at, std::size_t& length) {
  length = 0;
  const auto c = static_cast<unsigned char>(bytes[at]);
  if (c < 0x80) {
    length = 1;
    return c;
  }
  std::size_t follow = 0;
  char32_t min = 0;
  char32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    follow = 1, min = 0x80, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    follow = 2, min = 0x800, code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    follow = 3, min = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - at <= follow) return 0;
  for (std::size_t k = 1; k <= follow; ++k) {
    const auto f = static_cast<unsigned char>(bytes[at + k]);
    if ((f & 0xC0) != 0x80) return 0;
    code = (code << 6) | (f & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  length = follow + 1;
  return code;
}

// Characters a file name or a message of a pupil's tools plausibly holds.
bool Plausible(char32_t c) {
  return (c >= 0x80 && c <= 0x24F) ||     // Latin-1, Latin extended
         (c >= 0x300 && c <= 0x52F) ||    // accents, Greek, Cyrillic
         (c >= 0x1E00 && c <= 0x1EFF) ||  // Latin extended additional
         (c >= 0x2000 && c <= 0x27BF) ||  // punctuation ... dingbats (no Braille)
         (c >= 0xFE00 && c <= 0xFE0F) ||  // variation selectors
         c == 0xFEFF || c == 0xFFFD ||    // byte-order mark, replacement character
         (c >= 0x1F000 && c <= 0x1FAFF);  // emoji
}

bool PlausibleUtf8(std::string_view run) {
  std::size_t i = 0;
  while (i < run.size()) {
    std::size_t length = 0;
    const char32_t c = DecodeAt(run, i, length);
    if (length == 0 || !Plausible(c)) return false;
    i += length;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t length = 0;
    DecodeAt(bytes, i, length);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string DecodeToolPiece(std::string_view bytes, ToolTextKind kind) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
    out.append(bytes.substr(i, end - i));
    i = end;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    if (end == i) continue;
    const std::string_view run = bytes.substr(i, end - i);
    if (PlausibleUtf8(run)) {
      out.append(run);
    } else if (kind == ToolTextKind::Source) {
      out += DecodeSingleByte(run, CodePage::Cp866);
    } else {
      out += DecodeNameCodePage(run);
    }
    i = end;
  }
  return out;
}

std::string DecodeToolLine(std::string_view bytes) {
  return DecodeToolPiece(bytes, ToolTextKind::Name);
}

}  // namespace platform
