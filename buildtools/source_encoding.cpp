// Source-file encoding detection: strict UTF-8 validation plus a plausibility test of what it
// spells.
#include "buildtools/source_encoding.h"

#include <cstdint>
#include <cstring>

#include "buildtools/cp866.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where the non-ASCII characters of a UTF-8 source lie.
bool IsPlausible(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x00A0, 0x017F},    // Latin-1 supplement, Latin Extended-A
      {0x0370, 0x03FF},    // Greek
      {0x0400, 0x052F},    // Cyrillic
      {0x2000, 0x206F},    // general punctuation
      {0x20A0, 0x20CF},    // currency
      {0x2100, 0x215F},    // letter-like symbols (№, ™), number forms
      {0x2190, 0x23FF},    // arrows, mathematical operators, technical symbols
      {0x2460, 0x27BF},    // enclosed numbers, box drawing, shapes, symbols, dingbats
      {0xFE0F, 0xFE0F},    // emoji presentation selector
      {0x1F300, 0x1FAFF},  // emoji
  };
  for (const Range& r : kRanges) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

enum class Scan { Ascii, Plausible, Other };

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
Scan ScanUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  bool nonAscii = false;
  std::size_t i = 0;
  while (i < n) {
    // Long ASCII runs eight bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return Scan::Other;
    }
    if (i + len > n) return Scan::Other;
    for (std::size_t k = 1; k < len; ++k) {
      if (!IsContinuation(p[i + k])) return Scan::Other;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return Scan::Other;
    }
    if (!IsPlausible(cp)) return Scan::Other;
    nonAscii = true;
    i += len;
  }
  return nonAscii ? Scan::Plausible : Scan::Ascii;
}

bool IsWellFormedUtf8(std::string_view s) {
  // Every character counts as plausible here: only the form is checked.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    if (c >= 0xE0 && c <= 0xEF) len = 3;
    if (c >= 0xF0 && c <= 0xF4) len = 4;
    if (len == 0 || i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if (!IsContinuation(p[i + k])) return false;
    }
    const unsigned char c1 = p[i + 1];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

SourceEncoding DetectSourceEncoding(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) {
    return IsWellFormedUtf8(bytes.substr(kBom.size())) ? SourceEncoding::Utf8
                                                       : SourceEncoding::Cp866;
  }
  return ScanUtf8(bytes) == Scan::Plausible ? SourceEncoding::Utf8 : SourceEncoding::Cp866;
}

DecodedSource DecodeSourceFile(std::string_view bytes) {
  DecodedSource decoded;
  decoded.encoding = DetectSourceEncoding(bytes);
  if (decoded.encoding == SourceEncoding::Utf8) {
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    decoded.text = std::string(bytes);
  } else {
    decoded.text = DecodeCp866(bytes);
  }
  return decoded;
}
