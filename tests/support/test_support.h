// Helpers shared by the test programs: temporary folders and byte-exact file checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary directory, removed with its content.
class TempDir {
 public:
  explicit TempDir(std::string_view tag = "velmor");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / name as a UTF-8 string.
  std::string file(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// Succeeds when the two byte strings are equal; otherwise names the first differing offset.
::testing::AssertionResult BytesEqual(std::string_view expected, std::string_view actual);

// The directory tests/data of the source tree.
std::filesystem::path DataDir();

}  // namespace testsupport
