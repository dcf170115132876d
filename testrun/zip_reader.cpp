// The ZIP container: end record, central directory, local headers; Deflate through zlib.
#include "testrun/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/tool_text.h"
#include "testrun/path_text.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// Reads a ZIP archive starting from its end: the constructor opens the file, and ReadDirectory
// finds the end record, checks it and turns each central header into a ZipEntry. Extract takes
// such an entry, finds its data through the local header and passes the stored or inflated bytes
// to a sink while counting and checksumming them. Reads of the archive go through ReadAt, which
// moves the one shared stream and keeps within fileSize_. ReadDirectory also sets
// directoryOffset_, the bound that entry data may not cross.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The comment's length is a 16-bit field, so this bounds how far from the end of the file the end
// record can start.
constexpr std::size_t kMaxComment = 0xffff;
// A table of contents bigger than this is no archive of tests.
constexpr std::uint64_t kMaxDirectoryBytes = std::uint64_t{64} << 20;
// Entries are read and inflated in pieces of this size, so memory use doesn't grow with the entry.
constexpr std::size_t kChunk = 64 * 1024;

constexpr std::uint16_t kFlagEncrypted = 1;
constexpr std::uint16_t kFlagStrongEncryption = 1 << 6;
constexpr std::uint16_t kFlagUtf8 = 1 << 11;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
// Marks an AES-encrypted entry; UnsupportedReason reports it as a password, not as an unknown
// compression method.
constexpr std::uint16_t kMethodAes = 99;

// Assembles a little-endian value byte by byte, so alignment and the host's byte order don't
// matter: bytes 34 12 (hex) give 0x1234. Going through unsigned char keeps bytes from 0x80 up from
// turning negative. The caller must have checked that two bytes are there.
std::uint16_t U16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t U32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

// Info-ZIP's "Unicode Path" extra field: the name in UTF-8, for the header's
// name written in some code page, which its CRC-32 identifies.
std::optional<std::string> UnicodePath(std::string_view raw, std::string_view extra) {
  // The extra data is a run of records, each a two-byte id, a two-byte size and that many bytes of
  // content. A size that runs past the end stops the walk without an error, and EntryName then
  // falls back to CP866.
  while (extra.size() >= 4) {
    const std::uint16_t id = U16(extra.data());
    const std::size_t size = U16(extra.data() + 2);
    if (extra.size() - 4 < size) break;
    const std::string_view data = extra.substr(4, size);
    // The content is a version byte, the CRC-32 of the header's name and then the UTF-8 name. The
    // size test comes first because U32 reads bytes 1 to 4. When the CRC doesn't match, the field
    // was written for some other name and is passed over.
    if (id == 0x7075 && data.size() >= 5 && data[0] == 1 &&
        U32(data.data() + 1) == crc32(crc32(0, nullptr, 0),
                                      reinterpret_cast<const Bytef*>(raw.data()),
                                      static_cast<uInt>(raw.size()))) {
      const std::string_view name = data.substr(5);
      if (platform::IsValidUtf8(name)) return std::string(name);
    }
    extra.remove_prefix(4 + size);
  }
  return std::nullopt;
}

// Tries the sources in order of certainty. The UTF-8 flag counts only if the bytes really are
// valid UTF-8; otherwise the name is treated as if the flag were not set.
std::string EntryName(std::string_view raw, std::uint16_t flags, std::string_view extra) {
  if ((flags & kFlagUtf8) != 0 && platform::IsValidUtf8(raw)) return std::string(raw);
  if (std::optional<std::string> unicode = UnicodePath(raw, extra)) return *unicode;
  // Else the name is in the OEM code page, which Windows' own archiver writes;
  // on a Russian system that is CP866.
  return platform::DecodeSingleByte(raw, platform::CodePage::Cp866);
}

// For a method without a name here the result is null, and UnsupportedReason prints the bare
// number.
const char* MethodName(std::uint16_t method) {
  switch (method) {
    case 1:
      return "Shrink";
    case 6:
      return "Implode";
    case 9:
      return "Deflate64";
    case 12:
      return "BZip2";
    case 14:
      return "LZMA";
    case 93:
      return "Zstandard";
    case 95:
      return "XZ";
    case 98:
      return "PPMd";
    default:
      return nullptr;
  }
}

std::string Zip64Message(const std::string& file) {
  return "Архив " + Quoted(file) +
         " записан в формате Zip64 (для очень больших архивов), который Velmor не читает";
}

// Owns zlib's stream state, so it is freed even when the sink or a damage check throws in the
// middle of an entry. Copying is barred because two destructors would release the same state.
class Inflater {
 public:
  Inflater() {
    // Negative window bits select raw Deflate data without zlib's header and trailer, which is how
    // ZIP stores it.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& operator*() { return stream_; }

 private:
  // Zeroed because inflateInit2 reads the allocator fields and the input pointer; null allocators
  // mean zlib's own.
  z_stream stream_{};
};

}  // namespace

// Encryption is tested before the method, so a protected entry is reported as such whatever its
// compression. UnpackZip asks this while planning, and Extract asks again for callers that come to
// it directly.
std::string UnsupportedReason(const std::string& archive, const ZipEntry& entry) {
  if (entry.Encrypted() || (entry.flags & kFlagStrongEncryption) != 0 ||
      entry.method == kMethodAes) {
    return "Архив " + Quoted(archive) +
           " защищён паролем: Velmor не открывает зашифрованные архивы (файл " +
           Quoted(entry.name) + ")";
  }
  if (entry.method != kMethodStored && entry.method != kMethodDeflate) {
    const char* known = MethodName(entry.method);
    const std::string method = known != nullptr
                                   ? std::string(known) + " (" + std::to_string(entry.method) + ")"
                                   : std::to_string(entry.method);
    return "Файл " + Quoted(entry.name) + " в архиве " + Quoted(archive) + " сжат методом " +
           method +
           ", который Velmor не поддерживает: сохраните архив со сжатием Deflate (обычный ZIP) "
           "или без сжатия";
  }
  return {};
}

ZipReader::ZipReader(const std::string& file) : file_(file) {
  std::error_code ec;
  const fs::path path = PathOf(file);
  if (!fs::is_regular_file(path, ec)) {
    throw platform::FileError(platform::OpenFileMessage(
        file, fs::exists(path, ec) ? platform::NotRegularReason() : "файл не найден"));
  }
  // An error here is kept in ec and reported together with a failed open.
  fileSize_ = fs::file_size(path, ec);
  in_.open(path, std::ios::binary);
  if (ec || !in_) throw platform::FileError(platform::OpenFileMessage(file, "нет доступа"));
  ReadDirectory();
}

void ZipReader::Damaged(const std::string& why) const {
  throw ZipError("Архив " + Quoted(file_) + " повреждён: " + why);
}

void ZipReader::ReadAt(std::uint64_t offset, char* data, std::size_t size) {
  // Subtracts instead of adding, so a huge offset can't wrap around. With 100 bytes in the file,
  // offset 90 and size 20, 20 > 10 is refused.
  if (offset > fileSize_ || size > fileSize_ - offset) Damaged("он обрезан");
  // An earlier failed read leaves error bits that would make the next read fail too.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(offset));
  in_.read(data, static_cast<std::streamsize>(size));
  // The range was already found to lie inside the file, so a short read is reported as a read
  // error and not as a damaged archive.
  if (!in_ || in_.gcount() != static_cast<std::streamsize>(size)) {
    throw platform::FileError(platform::OpenFileMessage(file_, "ошибка чтения"));
  }
}

void ZipReader::ReadDirectory() {
  // The end record is the last thing in the file, followed only by a comment.
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize_, kEndSize + kMaxComment);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  const std::uint64_t tailStart = fileSize_ - tailSize;
  ReadAt(tailStart, tail.data(), tail.size());
  std::size_t end = std::string::npos;
  // Searches backwards, so the match nearest the end of the file wins. A tail of 22 bytes tests
  // only position 0; a shorter one tests nothing, as no whole record fits.
  for (std::size_t i = tail.size() >= kEndSize ? tail.size() - kEndSize + 1 : 0; i-- > 0;) {
    if (U32(&tail[i]) == kEndSignature) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) {
    // A file that starts like an archive but has no end record was cut short.
    std::string head(4, '\0');
    if (fileSize_ >= 4) ReadAt(0, head.data(), head.size());
    if (fileSize_ >= 4 && U32(head.data()) == kLocalSignature) {
      Damaged("нет оглавления в конце архива (он обрезан?)");
    }
    throw ZipError("Файл " + Quoted(file_) + " не является архивом ZIP");
  }
  const char* e = tail.data() + end;
  const std::uint64_t endOffset = tailStart + end;
  const std::uint16_t disk = U16(e + 4);
  const std::uint16_t directoryDisk = U16(e + 6);
  const std::uint16_t entriesHere = U16(e + 8);
  const std::uint16_t entriesTotal = U16(e + 10);
  const std::uint32_t directorySize = U32(e + 12);
  const std::uint32_t directoryOffset = U32(e + 16);
  // The Zip64 locator stands directly before the end record. The test of `end` keeps the look back
  // inside the tail buffer.
  const bool locator =
      end >= kZip64LocatorSize && U32(e - kZip64LocatorSize) == kZip64LocatorSignature;
  // All bits set in one of these fields means that the real value is in a Zip64 record.
  if (locator || entriesTotal == 0xffff || directorySize == 0xffffffff ||
      directoryOffset == 0xffffffff) {
    throw ZipError(Zip64Message(file_));
  }
  if (disk != 0 || directoryDisk != 0 || entriesHere != entriesTotal) {
    throw ZipError("Архив " + Quoted(file_) +
                   " многотомный (разбит на части): Velmor читает только архив одним файлом");
  }
  // Widened to 64 bits first, since the sum of two 32-bit values could wrap and seem to fit.
  if (std::uint64_t{directoryOffset} + directorySize > endOffset) {
    Damaged("оглавление указывает за пределы файла");
  }
  // Checked before the buffer below is allocated, because the size comes straight from the file.
  if (directorySize > kMaxDirectoryBytes) Damaged("оглавление слишком велико");
  directoryOffset_ = directoryOffset;
  std::string directory(directorySize, '\0');
  ReadAt(directoryOffset, directory.data(), directory.size());

  entries_.reserve(entriesTotal);
  std::size_t pos = 0;
  for (std::uint16_t n = 0; n < entriesTotal; ++n) {
    // pos never passes directory.size(), because the length check further down covers the whole
    // step taken at the end of each turn. The subtraction therefore can't wrap.
    if (directory.size() - pos < kCentralSize) Damaged("оглавление обрывается");
    const char* c = directory.data() + pos;
    if (U32(c) != kCentralSignature) Damaged("оглавление испорчено");
    const std::uint16_t madeBy = U16(c + 4);
    ZipEntry entry;
    entry.flags = U16(c + 8);
    entry.method = U16(c + 10);
    entry.crc = U32(c + 16);
    const std::uint32_t compressed = U32(c + 20);
    const std::uint32_t size = U32(c + 24);
    const std::size_t nameLength = U16(c + 28);
    const std::size_t extraLength = U16(c + 30);
    const std::size_t commentLength = U16(c + 32);
    const std::uint32_t external = U32(c + 38);
    const std::uint32_t local = U32(c + 42);
    // Must come before the name and the extra field are viewed, as their lengths come from the
    // file.
    if (directory.size() - pos - kCentralSize < nameLength + extraLength + commentLength) {
      Damaged("оглавление обрывается");
    }
    if (compressed == 0xffffffff || size == 0xffffffff || local == 0xffffffff) {
      throw ZipError(Zip64Message(file_));
    }
    const std::string_view raw(c + kCentralSize, nameLength);
    entry.name =
        EntryName(raw, entry.flags, std::string_view(c + kCentralSize + nameLength, extraLength));
    entry.compressedSize = compressed;
    entry.size = size;
    entry.localOffset = local;
    // A trailing slash marks a folder. It is looked for in the header's raw bytes, as entry.name
    // may have come from the extra field.
    entry.directory = !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
    // The upper half of the attributes holds the Unix mode when the archive
    // was made on Unix (3) or macOS (19).
    const unsigned host = madeBy >> 8;
    const std::uint32_t mode = external >> 16;
    if (host == 3 || host == 19) {
      // The mask 0170000 keeps the file type bits: mode 0120777 gives 0120000, a symbolic link,
      // while 0040755 gives 0040000, a folder.
      entry.symlink = (mode & 0170000) == 0120000;
      entry.directory = entry.directory || (mode & 0170000) == 0040000;
    }
    // Bit 0x10 is the DOS folder attribute; it is not consulted for Unix and macOS archives, whose
    // mode has been read above.
    if ((external & 0x10) != 0 && host != 3 && host != 19) entry.directory = true;
    entries_.push_back(std::move(entry));
    pos += kCentralSize + nameLength + extraLength + commentLength;
  }
}

void ZipReader::Extract(const ZipEntry& entry, const std::function<void(std::string_view)>& sink) {
  if (const std::string why = UnsupportedReason(file_, entry); !why.empty()) throw ZipError(why);
  const auto damagedEntry = [&](const std::string& why) {
    Damaged("файл " + Quoted(entry.name) + " " + why);
  };
  std::array<char, kLocalSize> header{};
  if (entry.localOffset + kLocalSize > directoryOffset_)
    damagedEntry("указывает за пределы архива");
  ReadAt(entry.localOffset, header.data(), header.size());
  if (U32(header.data()) != kLocalSignature) damagedEntry("не найден на своём месте");
  // The lengths of the name and extra field are taken from the local header, because its extra
  // field may differ in length from the one in the table of contents.
  const std::uint64_t dataStart =
      entry.localOffset + kLocalSize + U16(header.data() + 26) + U16(header.data() + 28);
  // The first test guards the subtraction in the second: data must both start and end before the
  // table of contents.
  if (dataStart > directoryOffset_ || entry.compressedSize > directoryOffset_ - dataStart) {
    damagedEntry("выходит за пределы архива");
  }

  // Compressed bytes not yet read. It also gives the read position: an entry of 100000 bytes is
  // read as 65536 bytes at dataStart, then 34464 at dataStart + 65536.
  std::uint64_t left = entry.compressedSize;
  std::uint64_t produced = 0;
  uLong crc = crc32(0, nullptr, 0);
  std::string in(kChunk, '\0');
  const auto deliver = [&](const char* data, std::size_t size) {
    produced += size;
    // Tested before the sink is called, so the sink never gets more than entry.size bytes, however
    // much the data would inflate to. UnpackZip's limit on the total relies on this.
    if (produced > entry.size) damagedEntry("длиннее, чем сказано в оглавлении");
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    sink(std::string_view(data, size));
  };
  const auto readMore = [&]() {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
    ReadAt(dataStart + (entry.compressedSize - left), in.data(), size);
    left -= size;
    return size;
  };

  if (entry.method == kMethodStored) {
    if (entry.compressedSize != entry.size) damagedEntry("имеет неверный размер");
    while (left > 0) {
      const std::size_t size = readMore();
      deliver(in.data(), size);
    }
  } else {
    Inflater inflater;
    z_stream& z = *inflater;
    std::string out(kChunk, '\0');
    for (;;) {
      // Refilled only when zlib has used up the buffer, since next_in points into it and a new
      // read would overwrite waiting input.
      if (z.avail_in == 0 && left > 0) {
        z.avail_in = static_cast<uInt>(readMore());
        z.next_in = reinterpret_cast<Bytef*>(in.data());
      }
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      const int result = inflate(&z, Z_NO_FLUSH);
      // Delivered before the result is looked at, because the call that ends the stream usually
      // yields the last bytes too.
      deliver(out.data(), out.size() - z.avail_out);
      if (result == Z_STREAM_END) break;
      // Z_BUF_ERROR only says that this call made no progress. It is damage when no input remains
      // anywhere; otherwise the next turn supplies more input or output room.
      if (result == Z_BUF_ERROR && z.avail_in == 0 && left == 0) damagedEntry("обрывается");
      if (result != Z_OK && result != Z_BUF_ERROR) damagedEntry("испорчен");
    }
  }
  // Too much data was already refused in `deliver`, so a difference here means too little.
  if (produced != entry.size) damagedEntry("короче, чем сказано в оглавлении");
  if (crc != entry.crc) damagedEntry("испорчен: не сходится контрольная сумма");
}

}  // namespace testrun
