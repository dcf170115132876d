// An ordered list of text lines with the line-splitting and file rules the editor relies on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StringList {
 public:
  StringList() = default;
  explicit StringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  // Throws IndexError("Недопустимый номер строки списка: N") outside 0..Count()-1.
  const std::string& At(std::size_t index) const;
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }

  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Valid indices are 0..Count(); Count() appends. Others throw IndexError.
  void Insert(std::size_t index, std::string line);

  // The lines joined, each followed by lineEnd (the last one too).
  std::string Text(std::string_view lineEnd = "\r\n") const;
  // Replaces the lines by text split at CR LF, LF or CR; a break after the
  // last line adds no line, and empty text gives no lines.
  void SetText(std::string_view text);

  // Reads the whole file (bytes unchanged) and splits it as SetText does.
  // Throws FileError("Не удалось открыть файл ...") when it cannot be read.
  void LoadFromFile(const std::string& fileName);
  // Writes every line followed by lineEnd, replacing the file only once the new
  // content is completely on disk. Throws FileError("Не удалось создать файл ...").
  void SaveToFile(const std::string& fileName, std::string_view lineEnd = "\r\n") const;

  // Splits text as SetText does, without a list.
  static std::vector<std::string> Split(std::string_view text);

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
