// A standard INI file: sections and keys matched without regard to case, quoted values unquoted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads the file when it exists; a missing file reads as empty.
  // Throws FileError when the file exists but cannot be read, or is larger than
  // kMaxSettingsBytes (platform/files.h). Lines may end in CR LF,
  // LF or CR; writes keep an LF-only file's line end and use CR LF otherwise.
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // The first section and the first key of a name count. Lines without "=", and
  // lines starting with ";" or "#", are no keys. Names and values are trimmed of
  // blanks; a value enclosed in a matching pair of double or single quotes is
  // returned without them. A UTF-8 byte-order mark before the first line is skipped.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // A decimal 64-bit integer with an optional sign; the default also when the
  // value is empty, not such an integer, or out of range.
  std::int64_t ReadInt64(const std::string& section, const std::string& key,
                         std::int64_t defaultValue) const;

  // Each write goes to the file at once; other sections, keys and comments are kept,
  // a missing section is added at the end, a missing key at the end of its section.
  // A value that reading would change (outer blanks, an outer pair of quotes) is
  // written in double quotes. Throws FileError when the file cannot be written, and
  // std::invalid_argument for a line break anywhere or a name that would not read back.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInt64(const std::string& section, const std::string& key, std::int64_t value);

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t FindSection(const std::string& section) const;  // header line, or npos
  std::size_t SectionEnd(std::size_t header) const;           // next header, or line count
  std::size_t FindKey(std::size_t header, const std::string& key) const;
  void Save() const;

  std::string fileName_;
  std::vector<std::string> lines_;     // the file's lines as read, updated in place by writes
  std::string_view lineEnd_ = "\r\n";  // a literal: "\r\n" or "\n"
};

}  // namespace platform
