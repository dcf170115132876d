// Telling UTF-8 from CP866 in gdb's output and in the pupil's data.
#include "debugger/text_decode.h"

#include "platform/codepage.h"

namespace debugger {
namespace {

// Decodes one UTF-8 sequence at `i`; returns its length (0 when malformed) and the code point.
std::size_t NextCodePoint(std::string_view bytes, std::size_t i, char32_t& point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t min = 0;
  // Lead bytes 0x80 to 0xC1 end in the failure branch: up to 0xBF they are continuation bytes, and
  // 0xC0 and 0xC1 could begin nothing but overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  // Comes before the loop reads ahead, so a sequence cut off by the end of the bytes counts as
  // malformed.
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (next & 0x3Fu);
  }
  // `min` turns away overlong forms: E0 80 80 gives 0, below 0x800. F4 90 80 80 gives 0x110000,
  // past the last code point, and ED A0 80 gives the surrogate 0xD800.
  if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = NextCodePoint(bytes, i, point);
    // `i` moves by the length alone, so a length of 0 has to end the loop here. Empty input never
    // enters it and is valid.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string DecodeGdbBytes(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return platform::DecodeSingleByte(bytes, platform::CodePage::Cp866);
}

std::string DecodeFileNameBytes(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return platform::DecodeSingleByte(bytes, platform::CodePage::Cp1251);
}

std::string DecodeProgramBytes(std::string_view bytes) {
  bool cyrillicUtf8 = true;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = NextCodePoint(bytes, i, point);
    // E0 A8 A2, the CP866 bytes of "рив", decode to 0xA22, outside 0x400 to 0x4FF, and one such
    // letter sends the whole string to CP866. D0 9F gives 0x41F and passes.
    if (length == 0 || (point >= 0x80 && !(point >= 0x400 && point <= 0x4FF))) {
      cyrillicUtf8 = false;
      break;
    }
    i += length;
  }
  if (cyrillicUtf8) return std::string(bytes);
  return platform::DecodeSingleByte(bytes, platform::CodePage::Cp866);
}

std::size_t AppendEscapedByte(std::string_view s, std::size_t pos, std::string& bytes) {
  const char e = s[pos++];
  if (e >= '0' && e <= '7') {
    unsigned value = static_cast<unsigned>(e - '0');
    // Two further digits at most: from 2178 it takes 217, octal for 0x8F, and leaves the 8 as
    // ordinary text.
    for (int k = 0; k < 2 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++k) {
      value = value * 8 + static_cast<unsigned>(s[pos++] - '0');
    }
    // Three digits reach 0777, or 511; the mask keeps the low eight bits, 0xFF.
    bytes.push_back(static_cast<char>(value & 0xFFu));
    return pos;
  }
  switch (e) {
    case 'n':
      bytes.push_back('\n');
      break;
    case 't':
      bytes.push_back('\t');
      break;
    case 'r':
      bytes.push_back('\r');
      break;
    case 'a':
      bytes.push_back('\a');
      break;
    case 'b':
      bytes.push_back('\b');
      break;
    case 'f':
      bytes.push_back('\f');
      break;
    case 'v':
      bytes.push_back('\v');
      break;
    case 'e':
      bytes.push_back('\x1b');
      break;
    default:
      bytes.push_back(e);  // \" \\ and anything gdb might add
  }
  return pos;
}

}  // namespace debugger
