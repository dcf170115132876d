// File names as UTF-8 text and back: std::filesystem reads a plain std::string in the system's
// narrow code page on Windows, so names cross through char8_t.
#pragma once

#include <filesystem>
#include <string>

namespace testrun {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace testrun
