// A standard INI file: sections and keys matched without regard to case, quoted values unquoted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads the file when it exists; a missing file reads as empty.
  // Throws FileError when the file exists but cannot be read.
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // A value enclosed in a matching pair of double or single quotes is returned without them.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // The default also when the value is empty or not a decimal integer.
  std::int64_t ReadInt64(const std::string& section, const std::string& key,
                         std::int64_t defaultValue) const;

  // Each write goes to the file at once; other sections, keys and comments are kept.
  // Throws FileError when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInt64(const std::string& section, const std::string& key, std::int64_t value);

 private:
  void Save() const;

  std::string fileName_;
  std::vector<std::string> lines_;  // the file's lines as read, updated in place by writes
};

}  // namespace platform
