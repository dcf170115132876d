// What the tests panel reads of a test file: a bounded beginning in whole lines, a region from a
// line on, decoded as a source is, and the names it will not write through.
#include "forms/testing/test_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildtools/cp866.h"
#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Checks how a test file is read for display and when its name may be written to. The table feeds
// ReadTestPreview with raw bytes and a byte limit, and compares the decoded text and the flag that
// tells whether the whole file was shown. The other tests cover reading from a given line, the
// wording of sizes, and missing files and folders. Each test that touches the disk works in its
// own temporary folder.
struct PreviewCase {
  const char* name;
  std::string bytes;
  std::uint64_t limit;
  std::string text;  // what is shown
  bool complete;
};

class TestPreviewTable : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(TestPreviewTable, ShowsWholeLinesDecodedUpToTheLimit) {
  const PreviewCase& c = GetParam();
  TempDir dir("velmor-preview");
  WriteBytes(dir.path() / "01.in", c.bytes);
  const TestPreview preview = ReadTestPreview(dir.file("01.in"), c.limit);
  EXPECT_EQ(preview.text, c.text);
  EXPECT_EQ(preview.complete, c.complete);
  // The size counts the bytes on disk, not the text shown: "small_crlf" has 8 bytes but shows 6
  // characters.
  EXPECT_EQ(preview.size, c.bytes.size());
  EXPECT_FALSE(preview.missing);
}

// Nine bytes of "cut_at_a_line" end in "3", so that unfinished line is dropped. "ЯЯЯЯ" has no line
// end to fall back to, so five bytes give two whole letters of two bytes each.
INSTANTIATE_TEST_SUITE_P(
    Files, TestPreviewTable,
    ::testing::Values(
        PreviewCase{"small_crlf", "1 2\r\n3\r\n", 64, "1 2\n3\n", true},
        PreviewCase{"cut_at_a_line", "111\n222\n333\n", 9, "111\n222\n", false},
        // A cut inside a UTF-8 letter would turn the text into CP866 mojibake.
        PreviewCase{"utf8_cut_in_a_letter", "Ответ\nПривет мир\n", 14, "Ответ\n", false},
        PreviewCase{"utf8_one_long_line", "ЯЯЯЯ", 5, "ЯЯ", false},
        PreviewCase{"cp866", EncodeCp866("Привет\r\nмир\r\n"), 1024, "Привет\nмир\n", true},
        PreviewCase{"empty", "", 10, "", true}),
    [](const ::testing::TestParamInfo<PreviewCase>& row) { return std::string(row.param.name); });

TEST(TestPreview, AMissingFileOrNoNameIsAnEmptyMissingPreview) {
  TempDir dir("velmor-preview");
  EXPECT_TRUE(ReadTestPreview(dir.file("02.out")).missing);
  EXPECT_TRUE(ReadTestPreview("").missing);
  // A folder does exist, so it is an error and not a missing file.
  fs::create_directory(dir.path() / "03.in");
  EXPECT_THROW(ReadTestPreview(dir.file("03.in")), platform::FileError);
}

TEST(TestPreview, ARegionStartsAtItsLineAndIsBounded) {
  TempDir dir("velmor-preview");
  std::string text;
  for (int i = 0; i < 50000; ++i) text += std::to_string(i) + "\r\n";
  WriteBytes(dir.path() / "01.out", text);
  const TestPreview region = ReadTestRegion(dir.file("01.out"), 49990, 1024);
  EXPECT_EQ(region.text, "49990\n49991\n49992\n49993\n49994\n49995\n49996\n49997\n49998\n49999\n");
  EXPECT_TRUE(region.complete);
  const TestPreview middle = ReadTestRegion(dir.file("01.out"), 100, 16);
  EXPECT_EQ(middle.text, "100\n101\n102\n");  // 16 bytes hold three lines and a bit
  EXPECT_FALSE(middle.complete);
  // A start beyond the last line gives empty text and no exception.
  EXPECT_EQ(ReadTestRegion(dir.file("01.out"), 60000, 16).text, "");
}

TEST(TestPreview, SizesAreWrittenAsThePanelWritesThem) {
  EXPECT_EQ(SizeText(512), "512 байт");
  EXPECT_EQ(SizeText(64 * 1024), "64 КБ");
  // 100 KB is about 0.098 MB, so 2.098 is rounded to one decimal and written with a comma.
  EXPECT_EQ(SizeText(2 * 1024 * 1024 + 100 * 1024), "2,1 МБ");
}

TEST(TestPreview, OnlyARegularFileOrANewNameMayBeWritten) {
  TempDir dir("velmor-preview");
  WriteBytes(dir.path() / "01.in", "1\n");
  EXPECT_NO_THROW(CheckTestFileWritable(dir.file("01.in")));
  // A name that does not exist yet passes, since writing would create it.
  EXPECT_NO_THROW(CheckTestFileWritable(dir.file("02.in")));
  fs::create_directory(dir.path() / "03.in");
  EXPECT_THROW(CheckTestFileWritable(dir.file("03.in")), platform::FileError);
}

}  // namespace
