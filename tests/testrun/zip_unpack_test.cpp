/*
 * Builds small archives in memory, writes them to a temporary folder and checks what unpacking
 * leaves on disk or which error it raises. Entry names are tested first as plain strings, then
 * through real archives with various encodings, absolute paths and links. Damaged archives are
 * made by patching bytes at fixed offsets of a valid one, so those helpers depend on the exact
 * layout that ZipBytes writes. The Unpack fixture is shared by the ordinary tests and by the table
 * of bad archives, and the scratch folder is tested apart from it at the end.
 */
#include "testrun/zip_unpack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "platform/errors.h"
#include "testrun/temp_folder.h"
#include "testrun/zip_reader.h"
#include "tests/support/test_support.h"
#include "tests/support/zip_writer.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::ZipBytes;
using testsupport::ZipItem;

// An empty `path` means that the entry is to be skipped, not that it has an empty name.
struct NameCase {
  const char* name;
  std::optional<std::string> path;
};

// The quotes keep the row with the empty name visible in a failure message.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class SafeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNames, StayInsideTheFolderOrAreSkipped) {
  EXPECT_EQ(SafeEntryPath(GetParam().name), GetParam().path);
}

// Backslashes count as separators, and empty parts, "." and a leading one-letter drive are
// dropped, so "C:\Windows\01.in" becomes "Windows/01.in"; any other colon refuses the name. A ".."
// refuses it too, even in "a/..", which would not leave the folder. Windows device names are
// refused with an extension as well, while "con2.in" merely resembles one and passes. Parts ending
// in a dot or a space are also refused.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNames,
    ::testing::Values(NameCase{"01.in", "01.in"}, NameCase{"tests/01.in", "tests/01.in"},
                      NameCase{"tests\\sub\\01.in", "tests/sub/01.in"},
                      NameCase{"./a/./b//c", "a/b/c"}, NameCase{"/etc/passwd", "etc/passwd"},
                      NameCase{"C:\\Windows\\01.in", "Windows/01.in"}, NameCase{"c:01.in", "01.in"},
                      NameCase{"a/b:c.in", std::nullopt},
                      NameCase{"//server/share/x", "server/share/x"},
                      NameCase{"con2.in", "con2.in"}, NameCase{"тесты/01.in", "тесты/01.in"},
                      NameCase{"../evil.in", std::nullopt},
                      NameCase{"a/../../evil.in", std::nullopt},
                      NameCase{"..\\evil.in", std::nullopt}, NameCase{"a/..", std::nullopt},
                      NameCase{"ab:c.in", std::nullopt}, NameCase{"a/b?.in", std::nullopt},
                      NameCase{"a\x01.in", std::nullopt}, NameCase{"nul", std::nullopt},
                      NameCase{"tests/CON.in", std::nullopt}, NameCase{"com1.txt", std::nullopt},
                      NameCase{"name.", std::nullopt}, NameCase{"...", std::nullopt},
                      NameCase{"name /x", std::nullopt}, NameCase{"__MACOSX/._01.in", std::nullopt},
                      NameCase{"/", std::nullopt}, NameCase{"", std::nullopt}));

// Bytes that Deflate cannot squeeze to nothing, longer than one piece of the reader.
std::string LongBytes() {
  std::string bytes;
  // The product wraps at 32 bits, giving 0, 2654435761, 1013904226 and so on. The digits look
  // irregular yet are the same on each call, so a test can call this again to get the expected
  // content.
  for (std::uint32_t i = 0; bytes.size() < 300 * 1024; ++i)
    bytes += std::to_string(i * 2654435761u);
  return bytes;
}

class Unpack : public ::testing::Test {
 protected:
  // Writes the archive and unpacks it into a fresh folder "out".
  void UnpackItems(const std::vector<ZipItem>& items, const ZipOptions& options = {}) {
    // The archive lies beside "out", not in it, so tests can count or list what was unpacked
    // without meeting the archive itself.
    WriteBytes(temp_.path() / "a.zip", ZipBytes(items));
    // An existing "out" is not an error here and its files would stay, so a test that unpacks
    // twice has to remove the folder in between.
    fs::create_directory(out());
    UnpackZip(temp_.file("a.zip"), temp_.file("out"), options);
  }
  fs::path out() const { return temp_.path() / "out"; }

  TempDir temp_{"velmor-zip"};
};

TEST_F(Unpack, WritesStoredAndDeflatedFilesAndFoldersBytesUnchanged) {
  const std::string cp866Folder = "\xe2\xa5\xe1\xe2\xeb";  // "тесты"
  // The same long content goes in both compressed and stored, so each way of reading has to work
  // across more than one piece. The two folders with Cyrillic names differ in encoding: one is in
  // CP866 with no flag, the other in UTF-8 with the flag set.
  UnpackItems({{.name = "01.in", .bytes = "1 2\r\n", .deflate = false},
               {.name = "01.out", .bytes = "3\n"},
               {.name = "empty/", .bytes = "", .deflate = false},
               {.name = "long.bin", .bytes = LongBytes()},
               {.name = "long.raw", .bytes = LongBytes(), .deflate = false},
               {.name = "zero.in", .bytes = ""},
               {.name = cp866Folder + "/01.in", .bytes = "cp866"},
               {.name = "задача/01.in", .bytes = "utf8", .utf8 = true}});
  EXPECT_EQ(ReadBytes(out() / "01.in"), "1 2\r\n");
  EXPECT_EQ(ReadBytes(out() / "01.out"), "3\n");
  EXPECT_TRUE(fs::is_directory(out() / "empty"));
  EXPECT_TRUE(testsupport::BytesEqual(LongBytes(), ReadBytes(out() / "long.bin")));
  EXPECT_TRUE(testsupport::BytesEqual(LongBytes(), ReadBytes(out() / "long.raw")));
  // An entry with no bytes must still leave a file, since an empty test input is a valid one.
  EXPECT_TRUE(fs::exists(out() / "zero.in"));
  EXPECT_EQ(ReadBytes(out() / fs::u8path("тесты/01.in")), "cp866");
  EXPECT_EQ(ReadBytes(out() / fs::u8path("задача/01.in")), "utf8");
}

// Info-ZIP's Unicode Path field for a header name `raw`, with the CRC-32 of `crcOf`.
std::string UnicodePathField(const std::string& utf8, const std::string& crcOf) {
  // The field starts with its identifier 0x7075, low byte first, which gives the letters "up".
  std::string field = "\x75\x70";
  // The 5 counts the version byte and the four bytes of the CRC; the identifier and the size
  // itself are not included. "Пример.in" takes 15 bytes in UTF-8, so the size is 20, written as
  // 0x14 0x00.
  const std::size_t size = 5 + utf8.size();
  field += static_cast<char>(size & 0xff);
  field += static_cast<char>(size >> 8);
  field += '\x01';
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(crcOf.data()), static_cast<uInt>(crcOf.size()));
  // The CRC goes low byte first. It ties the field to one header name, so a reader can tell when
  // the name was changed without the field.
  for (int shift = 0; shift < 32; shift += 8) field += static_cast<char>((crc >> shift) & 0xff);
  return field + utf8;
}

TEST_F(Unpack, NamesAreUtf8WhenTheArchiveSaysSoElseCp866) {
  const std::string cp866 = "\x8f\xe0\xa8\xac\xa5\xe0.in";  // "Пример.in"
  // Read as CP866 these bytes would give a different name, so the expected "Пример.in" can come
  // only from the extra field.
  const std::string cp1251 = "\xcf\xf0\xe8\xec\xe5\xf0.in";
  WriteBytes(
      temp_.path() / "a.zip",
      ZipBytes({{.name = cp866, .bytes = ""},
                {.name = "Пример.in", .bytes = "", .utf8 = true},
                {.name = "bad\xff.in", .bytes = "", .utf8 = true},
                {.name = cp1251, .bytes = "", .extra = UnicodePathField("Пример.in", cp1251)},
                {.name = cp866, .bytes = "", .extra = UnicodePathField("Другое.in", "x")}}));
  // The names are read from the table of contents without unpacking, because four of the five
  // entries end up with the same name and would share one file on disk. In the last entry the
  // field's CRC is that of "x", so "Другое.in" must be ignored and the header name read as CP866.
  ZipReader reader(temp_.file("a.zip"));
  std::vector<std::string> names;
  for (const ZipEntry& entry : reader.Entries()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Пример.in", "Пример.in",
                                             "bad\u00a0.in",  // not UTF-8 after all: CP866
                                             "Пример.in",
                                             "Пример.in"}));  // the field belongs to another name
}

TEST_F(Unpack, WritesNothingOutsideItsFolderAndSkipsLinks) {
  // A full path to a place in the temporary folder but beside "out", so a file written there by
  // mistake is noticed and still cleaned up.
  const std::string outside = (temp_.path() / "outside" / "abs.in").generic_string();
  // Mode 0120777 marks a symbolic link whose target is the entry's content, and 0100644 marks an
  // ordinary file, so the last row shows that having a Unix mode is no reason to skip an entry.
  UnpackItems({{.name = "../evil.in", .bytes = "x"},
               {.name = "..\\evil2.in", .bytes = "x"},
               {.name = "sub/../../evil3.in", .bytes = "x"},
               {.name = outside, .bytes = "abs"},
               {.name = "link.in", .bytes = "/etc/passwd", .unixMode = 0120777},
               {.name = "01.in", .bytes = "ok", .unixMode = 0100644}});
  EXPECT_FALSE(fs::exists(temp_.path() / "evil.in"));
  EXPECT_FALSE(fs::exists(temp_.path() / "evil2.in"));
  EXPECT_FALSE(fs::exists(temp_.path() / "evil3.in"));
  EXPECT_FALSE(fs::exists(temp_.path() / "outside"));
  // symlink_status looks at the link itself. A plain exists would follow it and miss a link whose
  // target does not exist.
  EXPECT_FALSE(fs::exists(fs::symlink_status(out() / "link.in")));
  EXPECT_EQ(ReadBytes(out() / "01.in"), "ok");
  // The absolute name lands inside, under its own parts.
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out())) {
    if (entry.is_regular_file()) ++files;
  }
  // The two files are 01.in and abs.in; the three climbing names and the link add nothing.
  EXPECT_EQ(files, 2u);
}

// What an archive that cannot be unpacked is told as.
struct BadArchive {
  // Becomes part of the GoogleTest name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  std::string bytes;
  // A fragment of the message rather than the whole, so the wording around it may change.
  const char* says;
  bool beforeWriting;  // found in the table of contents, before any file is written
  ZipOptions options = {};
};

void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.name; }

std::string Good() {
  return ZipBytes({{.name = "01.in", .bytes = "1 2\n"}, {.name = "01.out", .bytes = "3\n"}});
}

// Overwrites bytes at offset `at` of the end record, which is the last 22 bytes when the archive
// has no comment. The replacement is as long as what it covers, so nothing else moves. Offset 4
// holds the volume number, 12 the size of the table of contents and 16 its position.
std::string PatchedEnd(std::size_t at, std::string bytes) {
  std::string zip = Good();
  zip.replace(zip.size() - 22 + at, bytes.size(), bytes);
  return zip;
}

std::string CorruptDeflate() {
  std::string zip = ZipBytes({{.name = "01.in", .bytes = LongBytes()}});
  // The local header takes 30 bytes and the name 5, so bytes 200 to 399 lie well inside the
  // compressed data. The headers stay valid, and the damage shows only once the file is being
  // unpacked.
  for (std::size_t i = 200; i < 400; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5a);
  return zip;
}

// 8 MB of zeros Deflate makes a few kilobytes of, stated as 10 bytes.
std::string LyingSize() {
  std::string zip = ZipBytes({{.name = "bomb.in", .bytes = std::string(8 << 20, '\0')}});
  // The number 10 as four bytes, low byte first. Both headers must state it, so that they agree
  // and only the data itself contradicts them.
  const std::string size = {10, 0, 0, 0};
  zip.replace(22, 4, size);                                                         // local header
  // Counts back from the end: 22 bytes of end record, 46 of fixed central header and 7 of name
  // lead to the start of the only entry, and its uncompressed size is at offset 24. This holds
  // only while the entry has no extra field or comment.
  zip.replace(zip.size() - 22 - 46 - std::string("bomb.in").size() + 24, 4, size);  // central
  return zip;
}

// Half an archive has no end record but is still called damaged, unlike plain text or an empty
// file. The size FF FF FF FF is the mark that sends a reader to Zip64, and 00 00 01 00 is position
// 65536, far past the end of this tiny file. The last two rows just exceed their options: 1200
// bytes against 1000, and three entries against two, with the folder counted as one. The "s"
// suffix keeps the zero bytes in the patches.
std::vector<BadArchive> BadArchiveRows() {
  const std::string good = Good();
  return {
      {"not_a_zip", "Это просто текст, а не архив.\n", "не является архивом ZIP", true},
      {"empty_file", "", "не является архивом ZIP", true},
      {"cut_in_half", good.substr(0, good.size() / 2), "повреждён", true},
      {"cut_end_record", good.substr(0, good.size() - 5), "повреждён", true},
      {"crc_mismatch", ZipBytes({{.name = "01.in", .bytes = "1 2\n", .crc = 0x12345678u}}),
       "контрольная сумма", false},
      {"stored_crc_mismatch",
       ZipBytes({{.name = "01.in", .bytes = "1 2\n", .deflate = false, .crc = 1u}}),
       "контрольная сумма", false},
      {"corrupt_deflate", CorruptDeflate(), "повреждён", false},
      {"lying_size", LyingSize(), "длиннее", false},
      {"bzip2", ZipBytes({{.name = "01.in", .bytes = "1 2\n", .deflate = false, .method = 12}}),
       "BZip2", true},
      {"unknown_method",
       ZipBytes({{.name = "01.in", .bytes = "1 2\n", .deflate = false, .method = 77}}),
       "методом 77", true},
      {"encrypted", ZipBytes({{.name = "01.in", .bytes = "1 2\n", .extraFlags = 1}}), "паролем",
       true},
      {"zip64_sizes", PatchedEnd(12, "\xff\xff\xff\xff"s), "Zip64", true},
      {"several_volumes", PatchedEnd(4, "\x01\x00"s), "многотомный", true},
      {"directory_past_end", PatchedEnd(16, "\x00\x00\x01\x00"s), "повреждён", true},
      {"too_big",
       ZipBytes({{.name = "01.in", .bytes = std::string(600, 'a')},
                 {.name = "01.out", .bytes = std::string(600, 'b')}}),
       "слишком велик", true, ZipOptions{.maxTotalBytes = 1000}},
      {"too_many",
       ZipBytes({{.name = "a/", .bytes = ""},
                 {.name = "01.in", .bytes = ""},
                 {.name = "01.out", .bytes = ""}}),
       "слишком много файлов", true, ZipOptions{.maxEntries = 2}},
  };
}

// WithParamInterface adds the rows to the existing fixture; TestWithParam would bring in a second
// Test base class.
class BadArchives : public Unpack, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchives, AreRefusedWithAReasonNamingTheArchive) {
  WriteBytes(temp_.path() / "a.zip", GetParam().bytes);
  fs::create_directory(out());
  try {
    UnpackZip(temp_.file("a.zip"), temp_.file("out"), GetParam().options);
    // Reached only when nothing was thrown. An exception that is not a ZipError passes the catch
    // and fails the test as well.
    FAIL() << "no error";
  } catch (const ZipError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_NE(text.find(temp_.file("a.zip")), std::string::npos) << text;
  }
  if (GetParam().beforeWriting) {
    EXPECT_TRUE(fs::is_empty(out()));
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, BadArchives, ::testing::ValuesIn(BadArchiveRows()),
                         [](const auto& row) { return std::string(row.param.name); });

// A file that cannot be opened is told apart from one with bad content: it raises FileError, not
// the ZipError of the table above.
TEST_F(Unpack, AMissingArchiveIsAFileError) {
  fs::create_directory(out());
  EXPECT_THROW(UnpackZip(temp_.file("none.zip"), temp_.file("out"), {}), platform::FileError);
}

TEST_F(Unpack, ReportsProgressUpToTheEndAndCanBeCancelled) {
  std::vector<int> shown;
  UnpackItems({{.name = "a.bin", .bytes = LongBytes()}, {.name = "b.bin", .bytes = LongBytes()}},
              {.progress = [&](int percent) {
                shown.push_back(percent);
                return true;
              }});
  // At least three values means that something was reported between the 0 at the start and the 100
  // at the end.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  // The second unpacking needs an empty folder again, since UnpackItems keeps an existing one as
  // it is.
  fs::remove_all(out());
  int calls = 0;
  EXPECT_THROW(UnpackItems({{.name = "a.bin", .bytes = LongBytes()}},
                           {.progress = [&](int) { return ++calls < 2; }}),
               UnpackCancelled);
  EXPECT_EQ(calls, 2);
}

TEST(ScratchFolder, IsNewEachTimeAndRemovedWithItsContent) {
  TempDir temp("velmor-zip");
  std::string first;
  {
    // Both folders live at once under the same parent, so their names have to differ while neither
    // has been removed.
    const ScratchFolder a(temp.file(""));
    const ScratchFolder b(temp.file(""));
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(fs::is_empty(fs::u8path(a.Path())));
    // Nested folders with a file inside make sure that the removal is recursive.
    fs::create_directories(fs::u8path(a.Path()) / "x" / "y");
    WriteBytes(fs::u8path(a.Path()) / "x" / "y" / "01.in", "1");
    // The path is copied out because `a` is destroyed at the end of this block, and the check for
    // its removal comes after that.
    first = a.Path();
  }
  EXPECT_FALSE(fs::exists(fs::u8path(first)));
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
}  // namespace testrun
