// A list of text lines: splitting at any line break, joining with one, and file round trips.
#include "platform/string_list.h"

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

[[noreturn]] void ThrowIndex(std::size_t index) {
  throw IndexError("Invalid stringlist index " + std::to_string(index));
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
  for (const std::string& line : lines_) size += line.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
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
  const char* start = p;
  while (p != end) {
    const char c = *p;
    if (c != '\n' && c != '\r') {
      ++p;
      continue;
    }
    lines.emplace_back(start, p);
    ++p;
    if (c == '\r' && p != end && *p == '\n') ++p;
    start = p;
  }
  if (start != end) lines.emplace_back(start, end);
  return lines;
}

void StringList::LoadFromFile(const std::string& fileName) { SetText(ReadWholeFile(fileName)); }

void StringList::SaveToFile(const std::string& fileName, std::string_view lineEnd) const {
  WriteWholeFile(fileName, Text(lineEnd));
}

}  // namespace platform
