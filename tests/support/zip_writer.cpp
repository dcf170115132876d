// A ZIP writer for tests: every entry in one piece, Deflate through zlib.
#include "tests/support/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace testsupport {
namespace {

// Low byte first, as ZIP stores its numbers: 0x5821 becomes 0x21, 0x58. Bits above the sixteenth
// are dropped.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

std::string RawDeflate(const std::string& bytes) {
  z_stream z{};
  // Negative window bits give a bare Deflate stream without zlib's header and checksum, which is
  // what a ZIP entry holds.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // deflateBound leaves room for the worst case, so a single deflate call with Z_FINISH can
  // complete the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Checked after deflateEnd, so that throwing does not leave zlib's state allocated.
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

}  // namespace

std::string ZipBytes(const std::vector<ZipItem>& items) {
  std::string local;
  std::string central;
  for (const ZipItem& item : items) {
    const std::string data = item.deflate ? RawDeflate(item.bytes) : item.bytes;
    // An override changes the headers alone: the data stays deflated or stored as item.deflate
    // says.
    const std::uint16_t method = item.method.value_or(item.deflate ? 8 : 0);
    // The CRC covers the uncompressed bytes, whichever way they are stored.
    const std::uint32_t crc = item.crc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(item.bytes.data()),
                                         static_cast<uInt>(item.bytes.size()))));
    const std::uint16_t flags =
        static_cast<std::uint16_t>((item.utf8 ? 0x800 : 0) | item.extraFlags);
    // Taken before this entry is appended, so it is where its local header starts; the first entry
    // gets 0.
    const auto offset = static_cast<std::uint32_t>(local.size());
    // The run of fields that both headers share, written by one lambda so that an overridden value
    // appears the same in both.
    const auto common = [&](std::string& out) {
      Put16(out, 20);  // version needed
      Put16(out, flags);
      Put16(out, method);
      Put16(out, 0);       // time
      Put16(out, 0x5821);  // date: 2024-01-01
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(data.size()));
      Put32(out, static_cast<std::uint32_t>(item.bytes.size()));
      Put16(out, static_cast<std::uint32_t>(item.name.size()));
      Put16(out, static_cast<std::uint32_t>(item.extra.size()));
    };
    Put32(local, 0x04034b50);
    common(local);
    local += item.name + item.extra;
    local += data;

    Put32(central, 0x02014b50);
    Put16(central, item.unixMode ? 0x031e : 0x0014);  // made by: Unix or MS-DOS
    common(central);
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    const bool folder = !item.name.empty() && item.name.back() == '/';
    // A Unix mode goes in the upper 16 bits: 0120777 gives 0xA1FF0000. Otherwise these are MS-DOS
    // attributes, directory for a name ending in a slash and archive for the rest.
    Put32(central, item.unixMode ? *item.unixMode << 16 : (folder ? 0x10 : 0x20));
    Put32(central, offset);
    central += item.name + item.extra;
  }
  std::string out = local + central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  // The entry count is stored twice: for this disk and for the whole archive.
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  // The central directory follows the local part directly, so that part's size is its offset.
  Put32(out, static_cast<std::uint32_t>(local.size()));
  Put16(out, 0);  // comment
  return out;
}

}  // namespace testsupport
