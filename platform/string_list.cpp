// The string list: line splitting at CR LF, LF or CR, joining with a line end, and file load/save.
#include "platform/string_list.h"

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

[[noreturn]] void ThrowIndex(std::size_t index) {
  throw IndexError("Недопустимый номер строки списка: " + std::to_string(index));
}

}  // namespace

const std::string& StringList::At(std::size_t index) const {
  if (index >= lines_.size()) ThrowIndex(index);
  return lines_[index];
}

void StringList::Insert(std::size_t index, std::string line) {
  if (index > lines_.size()) ThrowIndex(index);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

std::string StringList::Text(std::string_view lineEnd) const {
  std::size_t size = lines_.size() * lineEnd.size();
  for (const auto& line : lines_) size += line.size();
  std::string text;
  text.reserve(size);
  for (const auto& line : lines_) {
    text += line;
    text += lineEnd;
  }
  return text;
}

void StringList::SetText(std::string_view text) { lines_ = Split(text); }

std::vector<std::string> StringList::Split(std::string_view text) {
  std::vector<std::string> lines;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const char* q = p;
    while (q != end && *q != '\n' && *q != '\r') ++q;
    lines.emplace_back(p, q);
    if (q == end) break;
    // CR LF is one break; a CR or LF alone is one too.
    if (*q == '\r' && q + 1 != end && q[1] == '\n') ++q;
    p = q + 1;
  }
  return lines;
}

void StringList::LoadFromFile(const std::string& fileName) { SetText(ReadWholeFile(fileName)); }

void StringList::SaveToFile(const std::string& fileName, std::string_view lineEnd) const {
  WriteWholeFile(fileName, Text(lineEnd));
}

}  // namespace platform
