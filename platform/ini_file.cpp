// A standard INI file kept as its lines, so that writes change only the line concerned.
#include "platform/ini_file.h"

#include <charconv>
#include <string_view>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

enum class LineKind { Other, Section, Key };

// One line taken apart; the views point into the line.
struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // trimmed, quotes still on
};

ParsedLine Parse(std::string_view line, bool first) {
  // A byte-order mark written by a text editor must not hide the first section.
  if (first && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return {};
  if (t.front() == '[') {
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return {};
    return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return {LineKind::Key, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Where a key stands in the file, and where a new key of its section would go.
struct Location {
  std::ptrdiff_t keyLine = -1;      // the first matching key in any section of that name
  std::ptrdiff_t sectionEnd = -1;   // after the last key of the first section of that name
};

Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
  Location loc;
  bool inSection = false;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine p = Parse(lines[i], i == 0);
    if (p.kind == LineKind::Section) {
      inSection = EqualsNoCase(p.name, section);
      inFirstSection = inSection && loc.sectionEnd < 0;
      if (inFirstSection) loc.sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
      continue;
    }
    if (inFirstSection && !Trim(lines[i]).empty()) {
      loc.sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
    }
    if (inSection && p.kind == LineKind::Key && EqualsNoCase(p.name, key)) {
      loc.keyLine = static_cast<std::ptrdiff_t>(i);
      return loc;
    }
  }
  return loc;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Values that would not read back as written (blanks at either end, or a pair of
// quotes of their own) are written inside double quotes.
std::string Quoted(const std::string& value) {
  if (Trim(value) != value || Unquote(value) != value) return '"' + value + '"';
  return value;
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (FileExists(fileName_)) lines_ = StringList::Split(ReadWholeFile(fileName_));
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const Location loc = Find(lines_, section, key);
  if (loc.keyLine < 0) return defaultValue;
  const std::size_t line = static_cast<std::size_t>(loc.keyLine);
  return std::string(Unquote(Parse(lines_[line], line == 0).value));
}

std::int64_t IniFile::ReadInt64(const std::string& section, const std::string& key,
                                std::int64_t defaultValue) const {
  const std::string stored = ReadString(section, key, "");
  std::string_view text = stored;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (stored.front() == '+' && text.front() == '-')) {
    return defaultValue;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return defaultValue;
  return value;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // A line break would end the line early and smuggle in keys or sections of its own.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    throw FileError(CreateFileMessage(fileName_, "a line break cannot be stored in an INI value"));
  }
  std::vector<std::string> lines = lines_;
  const Location loc = Find(lines, section, key);
  if (loc.keyLine >= 0) {
    const std::size_t line = static_cast<std::size_t>(loc.keyLine);
    std::string& text = lines[line];
    const std::size_t bom = line == 0 && text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    text = text.substr(0, bom) + std::string(Parse(text, line == 0).name) + "=" + Quoted(value);
  } else if (loc.sectionEnd >= 0) {
    lines.insert(lines.begin() + loc.sectionEnd, key + "=" + Quoted(value));
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + Quoted(value));
  }
  // Only a write that reached the disk changes what this object reads.
  std::swap(lines_, lines);
  try {
    Save();
  } catch (...) {
    std::swap(lines_, lines);
    throw;
  }
}

void IniFile::WriteInt64(const std::string& section, const std::string& key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::Save() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  WriteWholeFile(fileName_, text);
}

}  // namespace platform
