// The editor's UTF-8 bytes as a QString, with conversions between byte and UTF-16 positions.
#pragma once

#include <QString>
#include <string_view>
#include <utility>
#include <vector>

// Decodes UTF-8 so that every byte position maps to exactly one UTF-16 position
// and back: a byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF (one unit for one byte), which matches no ordinary text.
// Conversions cost a binary search and a scan of at most a few hundred units
// (none where those units are all one byte each).
class Utf16Text {
 public:
  void Assign(std::string_view utf8);
  const QString& Text() const { return text_; }
  std::size_t ByteSize() const { return bytes_; }

  // Positions are clamped to the text; a position inside a character moves to its end.
  qsizetype ToUtf16(std::size_t byte) const;
  std::size_t ToByte(qsizetype utf16) const;
  // Where the last conversion ended, for the next one to go on from.
  struct Cursor {
    qsizetype unit = 0;
    std::size_t byte = 0;
  };
  // ToByte for positions asked mostly in ascending order: each costs the
  // distance from the one before (start with a fresh Cursor).
  std::size_t ToByte(qsizetype utf16, Cursor& cursor) const;

 private:
  // How many UTF-8 bytes the unit (or surrogate pair) at `at` stands for, and how many units it
  // takes.
  std::pair<std::size_t, qsizetype> CharAt(qsizetype at) const;

  using Marks = std::vector<std::pair<qsizetype, std::size_t>>;
  // Whether every unit from `mark` to the next mark stands for one byte (plain
  // ASCII, mostly), where a position converts without a scan.
  bool OneByteEach(Marks::const_iterator mark) const;

  QString text_;
  std::size_t bytes_ = 0;
  // (UTF-16 position, byte position) at character boundaries, about every kStep units.
  Marks marks_;
};
