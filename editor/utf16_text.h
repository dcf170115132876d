// The editor's UTF-8 bytes as a QString, with conversions between byte and UTF-16 positions.
#pragma once

#include <QString>
#include <string_view>
#include <utility>
#include <vector>

// Decodes UTF-8 so that every byte position maps to exactly one UTF-16 position
// and back: a byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF (one unit for one byte), which matches no ordinary text.
// Conversions cost a binary search and a scan of at most a few hundred units.
class Utf16Text {
 public:
  void Assign(std::string_view utf8);
  const QString& Text() const { return text_; }
  std::size_t ByteSize() const { return bytes_; }

  // Positions are clamped to the text; a position inside a character moves to its end.
  qsizetype ToUtf16(std::size_t byte) const;
  std::size_t ToByte(qsizetype utf16) const;

 private:
  // How many UTF-8 bytes the unit (or surrogate pair) at `at` stands for, and how many units it
  // takes.
  std::pair<std::size_t, qsizetype> CharAt(qsizetype at) const;

  QString text_;
  std::size_t bytes_ = 0;
  // (UTF-16 position, byte position) at character boundaries, about every kStep units.
  std::vector<std::pair<qsizetype, std::size_t>> marks_;
};
