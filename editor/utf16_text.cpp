// The editor's UTF-8 bytes as a QString, with conversions between byte and UTF-16 positions.
#include "editor/utf16_text.h"

#include <algorithm>

namespace {

// Decodes UTF-8 into UTF-16 and leaves a mark, a pair of unit and byte position, about every kStep
// units. A conversion finds the last mark at or before its position by binary search, then adds
// the distance if OneByteEach holds, or else walks on with CharAt. Assign rebuilds the text and
// marks together and must run before positions are converted; a Cursor from an earlier text must
// not be reused.
constexpr qsizetype kStep = 256;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one character at `at`: its code point and its length in bytes; an
// invalid byte gives the escape U+DC80 + (byte - 0x80) and length 1.
std::pair<char32_t, std::size_t> Decode(std::string_view s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char c = b(0);
  const std::size_t left = s.size() - at;
  if (c < 0x80) return {c, 1};
  if (c >= 0xC2 && c <= 0xDF && left >= 2 && IsContinuation(b(1))) {
    return {((c & 0x1Fu) << 6) | (b(1) & 0x3Fu), 2};
  }
  if (c >= 0xE0 && c <= 0xEF && left >= 3 && IsContinuation(b(1)) && IsContinuation(b(2))) {
    // After E0, a second byte below A0 would encode a value under 0x800, which fits in two bytes;
    // after ED, one from A0 up would encode a surrogate. Both fall through to the escape, one byte
    // at a time.
    const bool overlong = c == 0xE0 && b(1) < 0xA0;
    const bool surrogate = c == 0xED && b(1) >= 0xA0;
    if (!overlong && !surrogate) {
      return {((c & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu), 3};
    }
  }
  if (c >= 0xF0 && c <= 0xF4 && left >= 4 && IsContinuation(b(1)) && IsContinuation(b(2)) &&
      IsContinuation(b(3))) {
    const bool overlong = c == 0xF0 && b(1) < 0x90;
    const bool tooLarge = c == 0xF4 && b(1) >= 0x90;
    if (!overlong && !tooLarge) {
      return {((c & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu),
              4};
    }
  }
  return {0xDC00u + c, 1};
}

}  // namespace

void Utf16Text::Assign(std::string_view utf8) {
  bytes_ = utf8.size();
  marks_.clear();
  marks_.emplace_back(0, 0);
  text_.resize(static_cast<qsizetype>(utf8.size()));  // never more units than bytes
  char16_t* out = reinterpret_cast<char16_t*>(text_.data());
  qsizetype units = 0;
  qsizetype nextMark = kStep;
  for (std::size_t at = 0; at < utf8.size();) {
    // Tested only between characters, so a mark never splits a surrogate pair, though it may lie
    // one unit late.
    if (units >= nextMark) {
      marks_.emplace_back(units, at);
      nextMark = units + kStep;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {
      out[units++] = c;
      ++at;
      continue;
    }
    const auto [code, length] = Decode(utf8, at);
    at += length;
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: the upper ten bits give D83D, the lower ten DE00.
      out[units++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out[units++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out[units++] = static_cast<char16_t>(code);
    }
  }
  text_.truncate(units);
}

std::pair<std::size_t, qsizetype> Utf16Text::CharAt(qsizetype at) const {
  const char16_t u = text_[at].unicode();
  if (u < 0x80) return {1, 1};
  if (u < 0x800) return {2, 1};
  if (u >= 0xD800 && u <= 0xDBFF && at + 1 < text_.size()) return {4, 2};
  // `at` must be the start of a character: U+1F480 is the pair D83D DC80, whose second half alone
  // would be taken for an escaped byte.
  if (u >= 0xDC80 && u <= 0xDCFF) return {1, 1};  // an escaped invalid byte
  return {3, 1};
}

bool Utf16Text::OneByteEach(Marks::const_iterator mark) const {
  const auto next = mark + 1;
  const qsizetype units = (next == marks_.end() ? text_.size() : next->first) - mark->first;
  const std::size_t bytes = (next == marks_.end() ? bytes_ : next->second) - mark->second;
  // Every unit stands for at least one byte, so as many bytes as units means one byte each.
  return static_cast<std::size_t>(units) == bytes;
}

qsizetype Utf16Text::ToUtf16(std::size_t byte) const {
  byte = std::min(byte, bytes_);
  auto mark = std::upper_bound(marks_.begin(), marks_.end(), byte,
                               [](std::size_t b, const auto& m) { return b < m.second; });
  --mark;
  qsizetype unit = mark->first;
  std::size_t at = mark->second;
  if (OneByteEach(mark)) return unit + static_cast<qsizetype>(byte - at);
  // A byte inside a character overshoots to its end: in "aé", byte 2 gives unit 2, as byte 3 does.
  while (at < byte) {
    const auto [length, units] = CharAt(unit);
    at += length;
    unit += units;
  }
  return unit;
}

std::size_t Utf16Text::ToByte(qsizetype utf16) const {
  Cursor cursor;
  return ToByte(utf16, cursor);
}

std::size_t Utf16Text::ToByte(qsizetype utf16, Cursor& cursor) const {
  utf16 = std::clamp<qsizetype>(utf16, 0, text_.size());
  if (utf16 < cursor.unit || utf16 - cursor.unit > kStep) {
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), utf16,
                                 [](qsizetype u, const auto& m) { return u < m.first; });
    --mark;
    // Jumps to the mark when the target lies behind the cursor or the mark lies ahead of it;
    // otherwise the cursor is at least as near, and the walk goes on from there.
    if (utf16 < cursor.unit || mark->first > cursor.unit) {
      if (OneByteEach(mark)) {
        cursor = {utf16, mark->second + static_cast<std::size_t>(utf16 - mark->first)};
        return cursor.byte;
      }
      cursor = {mark->first, mark->second};
    }
  }
  const char16_t* units = reinterpret_cast<const char16_t*>(text_.constData());
  while (cursor.unit < utf16) {
    if (units[cursor.unit] < 0x80) {
      ++cursor.unit;
      ++cursor.byte;
      continue;
    }
    const auto [length, count] = CharAt(cursor.unit);
    cursor.byte += length;
    // A target in the middle of a pair leaves the cursor one unit past it, so asking for the same
    // position again counts as going back and starts from a mark.
    cursor.unit += count;
  }
  return cursor.byte;
}
