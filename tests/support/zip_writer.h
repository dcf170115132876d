// Writing small ZIP archives in tests, including broken ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ZipItem {
  std::string name;  // the bytes stored as the name
  std::string bytes = {};
  bool deflate = true;  // Deflate (zlib), else stored
  bool utf8 = false;    // the flag that says the name is UTF-8
  // Ways to break an entry: another method number or CRC in the headers, more flags,
  // a Unix mode (for example 0120777 for a symbolic link).
  std::optional<std::uint16_t> method = std::nullopt;
  std::optional<std::uint32_t> crc = std::nullopt;
  std::uint16_t extraFlags = 0;
  std::optional<std::uint32_t> unixMode = std::nullopt;
  std::string extra = {};  // the extra field, in both headers
};

// The archive's bytes: local headers with the data, the central directory, the end record.
std::string ZipBytes(const std::vector<ZipItem>& items);

}  // namespace testsupport
