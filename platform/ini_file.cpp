// A standard INI file kept as its lines, so a write changes only the line it concerns.
#include "platform/ini_file.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "platform/files.h"
#include "platform/string_list.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A line's text as the parser sees it: trimmed, and without a byte-order mark on
// the first line (a text editor's mark must not hide the first section).
std::string_view Content(const std::vector<std::string>& lines, std::size_t i) {
  std::string_view s = lines[i];
  if (i == 0 && s.starts_with(kUtf8Bom)) s.remove_prefix(kUtf8Bom.size());
  return Trim(s);
}

bool IsComment(std::string_view content) {
  return content.starts_with(';') || content.starts_with('#');
}

// True for a "[name]" line, with the name in `name`.
bool SectionName(std::string_view content, std::string_view& name) {
  if (!content.starts_with('[')) return false;
  const auto close = content.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(content.substr(1, close - 1));
  return true;
}

bool KeyAndValue(std::string_view content, std::string_view& key, std::string_view& value) {
  if (content.empty() || IsComment(content) || content.starts_with('[')) return false;
  const auto eq = content.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(content.substr(0, eq));
  value = Trim(content.substr(eq + 1));
  return true;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Quotes a value that reading would otherwise change (outer blanks are trimmed,
// an outer pair of quotes is taken off), so that what is written reads back as written.
std::string QuoteIfNeeded(const std::string& value) {
  if (value.empty()) return value;
  const bool outerBlank =
      value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t';
  if (outerBlank || Unquote(value).size() != value.size()) return '"' + value + '"';
  return value;
}

void CheckName(std::string_view what, std::string_view name, std::string_view forbidden) {
  if (name.empty() || name.find_first_of(forbidden) != std::string_view::npos ||
      Trim(name) != name) {
    throw std::invalid_argument("INI " + std::string(what) + " name not allowed: \"" +
                                std::string(name) + "\"");
  }
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (!FileExists(fileName_)) return;
  const std::string text = ReadWholeFile(fileName_, kMaxSettingsBytes);
  const auto lf = text.find('\n');
  if (lf != std::string::npos && (lf == 0 || text[lf - 1] != '\r')) lineEnd_ = "\n";
  lines_ = StringList::Split(text);
}

std::size_t IniFile::FindSection(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(Content(lines_, i), name) && EqualNoCase(name, section)) return i;
  }
  return npos;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  std::string_view name;
  while (i < lines_.size() && !SectionName(Content(lines_, i), name)) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::size_t header, const std::string& key) const {
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyAndValue(Content(lines_, i), k, v) && EqualNoCase(k, key)) return i;
  }
  return npos;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const std::size_t header = FindSection(section);
  if (header == npos) return defaultValue;
  const std::size_t line = FindKey(header, key);
  if (line == npos) return defaultValue;
  std::string_view k, v;
  KeyAndValue(Content(lines_, line), k, v);
  return std::string(Unquote(v));
}

std::int64_t IniFile::ReadInt64(const std::string& section, const std::string& key,
                                std::int64_t defaultValue) const {
  const std::string text = ReadString(section, key, "");
  std::string_view digits = text;
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-')) return defaultValue;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return defaultValue;
  }
  return value;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // A line break, or a bracket or "=" in the wrong place, would let the text make
  // sections and keys of its own.
  CheckName("section", section, "\r\n]");
  CheckName("key", key, "\r\n=[;#");
  if (value.find_first_of("\r\n") != std::string::npos) {
    throw std::invalid_argument("INI value for \"" + key + "\" holds a line break");
  }
  const std::string written = QuoteIfNeeded(value);

  const std::size_t header = FindSection(section);
  if (header == npos) {
    if (!lines_.empty() && !Content(lines_, lines_.size() - 1).empty()) lines_.emplace_back();
    lines_.push_back("[" + section + "]");
    lines_.push_back(key + "=" + written);
  } else if (const std::size_t line = FindKey(header, key); line != npos) {
    std::string_view k, v;
    KeyAndValue(Content(lines_, line), k, v);
    lines_[line] = std::string(k) + "=" + written;  // a key line is never line 0: no mark to keep
  } else {
    // After the section's last non-blank line, so blank lines keep separating sections.
    const std::size_t end = SectionEnd(header);
    std::size_t at = header + 1;
    for (std::size_t i = header + 1; i < end; ++i) {
      if (!Content(lines_, i).empty()) at = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + written);
  }
  Save();
}

void IniFile::WriteInt64(const std::string& section, const std::string& key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::Save() const {
  std::size_t size = 0;
  for (const auto& line : lines_) size += line.size() + lineEnd_.size();
  std::string text;
  text.reserve(size);
  for (const auto& line : lines_) {
    text += line;
    text += lineEnd_;
  }
  WriteWholeFile(fileName_, text);
}

}  // namespace platform
