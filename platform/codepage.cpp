// IBM 866 and Windows-1251 to and from UTF-8, table-driven with a fast path for ASCII runs.
#include "platform/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The characters of the upper bytes 0x80..0xFF.
// clang-format off
constexpr std::array<char16_t, 128> kCp866Upper = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0..0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr std::array<char16_t, 128> kCp1251Upper = {
    // 0x80..0x9F (0x98 is unassigned and stands for the control character U+0098)
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0..0xBF
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// The UTF-8 form of one byte's character, padded to four bytes so it can be
// stored with one fixed-size copy; `len` says how many of them count.
struct alignas(8) Utf8Char {
  std::array<char, 4> bytes;
  std::uint32_t len;
};

constexpr Utf8Char ToUtf8(char32_t cp) {
  if (cp < 0x80) return {{static_cast<char>(cp), 0, 0, 0}, 1};
  if (cp < 0x800) {
    return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0, 0}, 2};
  }
  return {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
           static_cast<char>(0x80 | (cp & 0x3F)), 0},
          3};
}

constexpr std::array<Utf8Char, 256> MakeDecodeTable(const std::array<char16_t, 128>& upper) {
  std::array<Utf8Char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = ToUtf8(b < 0x80 ? b : upper[b - 0x80]);
  return table;
}

// Every upper character lies below U+0800 (two UTF-8 bytes) or in U+2000..U+25FF
// (three bytes); one flat table per range maps it back to its byte. Characters
// the page lacks map to the substitute, so the hot loop needs no test for them.
constexpr char32_t kThreeByteBase = 0x2000;
constexpr char32_t kThreeByteEnd = 0x2600;

struct EncodeTables {
  std::array<std::uint8_t, 0x800> twoByte{};
  std::array<std::uint8_t, kThreeByteEnd - kThreeByteBase> threeByte{};
};

constexpr EncodeTables MakeEncodeTables(const std::array<char16_t, 128>& upper) {
  EncodeTables t{};
  t.twoByte.fill(static_cast<std::uint8_t>(kSubstituteByte));
  t.threeByte.fill(static_cast<std::uint8_t>(kSubstituteByte));
  for (unsigned i = 0; i < 128; ++i) {
    const char32_t cp = upper[i];
    const auto byte = static_cast<std::uint8_t>(0x80 + i);
    if (cp < 0x800) {
      t.twoByte[cp] = byte;
    } else if (cp >= kThreeByteBase && cp < kThreeByteEnd) {
      t.threeByte[cp - kThreeByteBase] = byte;
    }
  }
  return t;
}

constexpr auto kCp866Decode = MakeDecodeTable(kCp866Upper);
constexpr auto kCp1251Decode = MakeDecodeTable(kCp1251Upper);
constexpr auto kCp866Encode = MakeEncodeTables(kCp866Upper);
constexpr auto kCp1251Encode = MakeEncodeTables(kCp1251Upper);

static_assert([] {
  for (char16_t cp : kCp866Upper)
    if (cp < 0x80 || (cp >= 0x800 && (cp < kThreeByteBase || cp >= kThreeByteEnd))) return false;
  for (char16_t cp : kCp1251Upper)
    if (cp < 0x80 || (cp >= 0x800 && (cp < kThreeByteBase || cp >= kThreeByteEnd))) return false;
  return true;
}());

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

inline char* PutChar(char* o, const Utf8Char& c) {
  std::memcpy(o, c.bytes.data(), 4);
  return o + c.len;
}

void Decode(std::string_view bytes, const std::array<Utf8Char, 256>& table, std::string& out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t blocks = n / 8 * 8;

  // Exact output size first, so a large file is converted into one allocation of its own size.
  std::size_t outSize = n;
  for (std::size_t i = 0; i < blocks; i += 8) {
    if ((Load64(in + i) & kHighBits) == 0) continue;
    for (std::size_t k = 0; k < 8; ++k) outSize += table[in[i + k]].len - 1;
  }
  for (std::size_t i = blocks; i < n; ++i) outSize += table[in[i]].len - 1;

  // Three spare bytes let every character be stored with one four-byte copy.
  out.resize(outSize + 3);
  char* o = out.data();
  // Eight bytes at a time: an all-ASCII block is copied whole, any other one goes
  // through the table byte by byte without further tests.
  for (std::size_t i = 0; i < blocks; i += 8) {
    const std::uint64_t w = Load64(in + i);
    if ((w & kHighBits) == 0) {
      std::memcpy(o, &w, 8);
      o += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) o = PutChar(o, table[in[i + k]]);
  }
  for (std::size_t i = blocks; i < n; ++i) o = PutChar(o, table[in[i]]);
  out.resize(outSize);
}

std::string Encode(std::string_view utf8, const EncodeTables& tables) {
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::string out;
  out.resize(n);  // never more bytes than the UTF-8 input
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto sub = static_cast<unsigned char>(kSubstituteByte);

  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = in[i];
    if (c < 0x80) {
      if (i + 8 <= n) {
        const std::uint64_t w = Load64(in + i);
        if ((w & kHighBits) == 0) {
          std::memcpy(o, &w, 8);
          o += 8;
          i += 8;
          continue;
        }
      }
      *o++ = c;
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && IsContinuation(in[i + 1])) {
      *o++ = tables.twoByte[((c & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)];
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && IsContinuation(in[i + 1]) &&
               IsContinuation(in[i + 2])) {
      const char32_t cp = ((c & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // Overlong form or a surrogate: malformed, each byte stands for itself.
        *o++ = sub;
        ++i;
        continue;
      }
      *o++ = (cp >= kThreeByteBase && cp < kThreeByteEnd) ? tables.threeByte[cp - kThreeByteBase]
                                                          : sub;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && IsContinuation(in[i + 1]) &&
               IsContinuation(in[i + 2]) && IsContinuation(in[i + 3])) {
      const char32_t cp = ((c & 0x07u) << 18) | ((in[i + 1] & 0x3Fu) << 12) |
                          ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu);
      if (cp < 0x10000 || cp > 0x10FFFF) {
        *o++ = sub;
        ++i;
        continue;
      }
      *o++ = sub;  // no single-byte page reaches beyond the Basic Multilingual Plane
      i += 4;
    } else {
      *o++ = sub;
      ++i;
    }
  }
  out.resize(static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

}  // namespace

std::string DecodeSingleByte(std::string_view bytes, CodePage cp) {
  std::string out;
  DecodeSingleByteInto(bytes, cp, out);
  return out;
}

void DecodeSingleByteInto(std::string_view bytes, CodePage cp, std::string& out) {
  Decode(bytes, cp == CodePage::Cp866 ? kCp866Decode : kCp1251Decode, out);
}

std::string EncodeSingleByte(std::string_view utf8, CodePage cp) {
  return Encode(utf8, cp == CodePage::Cp866 ? kCp866Encode : kCp1251Encode);
}

}  // namespace platform
