// Reading a ZIP archive: its table of contents and the bytes of one entry (stored or deflated).
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testrun {

// An archive that cannot be read: not a ZIP file, damaged, or written in a way
// this reader does not take (Zip64, several volumes, a password, a compression
// method other than none and Deflate). what() is a Russian sentence naming the archive.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ZipEntry {
  std::string name;  // UTF-8: as stored when the entry says so, else decoded from CP866
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 Deflate
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localOffset = 0;
  bool directory = false;
  bool symlink = false;  // a Unix symbolic link: its "content" is the link's target

  bool Encrypted() const { return (flags & 1) != 0; }
};

// The archive's file stays open while the reader lives.
class ZipReader {
 public:
  // Opens the archive and reads its table of contents. Throws ZipError, or
  // platform::FileError when the file cannot be opened.
  explicit ZipReader(const std::string& file);

  const std::string& File() const { return file_; }
  const std::vector<ZipEntry>& Entries() const { return entries_; }

  // Hands the entry's bytes to `sink` piece by piece, then checks their length and
  // CRC-32 against the table of contents. Throws ZipError when the entry is
  // encrypted, its method is not taken or its data are damaged; what `sink` got
  // by then is to be thrown away.
  void Extract(const ZipEntry& entry, const std::function<void(std::string_view)>& sink);

 private:
  void ReadDirectory();
  void ReadAt(std::uint64_t offset, char* data, std::size_t size);
  [[noreturn]] void Damaged(const std::string& why) const;

  std::string file_;
  std::ifstream in_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t directoryOffset_ = 0;  // where entry data end
  std::vector<ZipEntry> entries_;
};

// Why an entry cannot be extracted, as a sentence about the archive; empty when it can.
std::string UnsupportedReason(const std::string& archive, const ZipEntry& entry);

}  // namespace testrun
