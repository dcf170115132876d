#include "testrun/test_preview.h"

#include <gtest/gtest.h>

#include "buildtools/cp866.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(ReadPreview, AFileWithinTheLimitIsWhole) {
  TempDir temp("velmor-preview");
  WriteBytes(temp.path() / "01.in", EncodeCp866("Привет\r\nмир\r\n"));
  const FilePreview p = ReadPreview(temp.file("01.in"));
  EXPECT_EQ(p.text, "Привет\nмир\n");
  EXPECT_EQ(p.size, 13u);  // 6 + 2 + 3 + 2 bytes
  EXPECT_TRUE(p.complete);
  EXPECT_EQ(ReadPreview(temp.file("missing")).size, 0u);
}

// A 2 MB, 100,000-line test: only its start is read, cut after a whole line.
TEST(ReadPreview, ALargeFileGivesItsFirstLinesAndItsSize) {
  TempDir temp("velmor-preview");
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "строка " + std::to_string(i) + "\n";
  WriteBytes(temp.path() / "big.in", big);
  const FilePreview p = ReadPreview(temp.file("big.in"));
  EXPECT_FALSE(p.complete);
  EXPECT_EQ(p.size, big.size());
  EXPECT_LE(p.text.size(), kPreviewBytes);
  EXPECT_GT(p.text.size(), kPreviewBytes * 3 / 4);
  ASSERT_EQ(p.text.back(), '\n');
  EXPECT_EQ(big.compare(0, p.text.size(), p.text), 0);  // UTF-8 read as UTF-8, unchanged
}

// One long line in UTF-8: cut between characters, never inside one.
TEST(ReadPreview, ALongLineIsCutBetweenCharacters) {
  TempDir temp("velmor-preview");
  std::string line;
  while (line.size() < 3 * kPreviewBytes) line += "ж";
  WriteBytes(temp.path() / "long.out", "x" + line);  // every "ж" at an odd offset
  const FilePreview p = ReadPreview(temp.file("long.out"));
  EXPECT_FALSE(p.complete);
  EXPECT_EQ(p.text.size() % 2, 1u);
  EXPECT_EQ(p.text.substr(0, 3), "xж");
}

}  // namespace
}  // namespace testrun
