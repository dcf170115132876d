#include "testrun/test_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

struct Layout {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // relative name, bytes
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class ImportLayouts : public ::testing::TestWithParam<Layout> {};

// Each layout holds tests 1 and 2 (inputs "in1", "in2"; answers "out1", "out2")
// beside files that are no tests.
TEST_P(ImportLayouts, CopiesBothTestsBytesUnchanged) {
  TempDir temp("velmor-import");
  const fs::path from = temp.path() / "task";
  for (const auto& [name, bytes] : GetParam().files) {
    fs::create_directories((from / name).parent_path());
    WriteBytes(from / name, bytes);
  }
  TestFolder folder(temp.file("prog.cpp"));
  folder.Add({"old", "OLD"});
  EXPECT_EQ(ImportTests(temp.file("task"), folder), 2u);
  const fs::path dir = temp.path() / "prog_tests";
  EXPECT_EQ(ReadBytes(dir / "02.in"), "in1");
  EXPECT_EQ(ReadBytes(dir / "02.out"), "out1\r\n");
  EXPECT_EQ(ReadBytes(dir / "03.in"), "in2");
  EXPECT_EQ(ReadBytes(dir / "03.out"), "out2\r\n");
  EXPECT_EQ(folder.List().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportLayouts,
                         ::testing::Values(Layout{"in_out",
                                                  {{"01.in", "in1"},
                                                   {"01.out", "out1\r\n"},
                                                   {"2.in", "in2"},
                                                   {"2.out", "out2\r\n"},
                                                   {"readme.txt", "x"}}},
                                           Layout{"in_ans",
                                                  {{"01.in", "in1"},
                                                   {"01.ans", "out1\r\n"},
                                                   {"02.in", "in2"},
                                                   {"02.ans", "out2\r\n"},
                                                   {"checker.cpp", "x"}}},
                                           Layout{"bare_a",
                                                  {{"01", "in1"},
                                                   {"01.a", "out1\r\n"},
                                                   {"02", "in2"},
                                                   {"02.a", "out2\r\n"},
                                                   {"doall.bat", "x"}}},
                                           Layout{"numbered_folders",
                                                  {{"1/input.txt", "in1"},
                                                   {"1/output.txt", "out1\r\n"},
                                                   {"10/input.txt", "in2"},
                                                   {"10/output.txt", "out2\r\n"},
                                                   {"statement/input.txt", "x"}}}));

TEST(Import, NumbersOrderTheTestsNotNames) {
  TempDir temp("velmor-import");
  for (int n : {10, 9, 2}) {
    WriteBytes(temp.path() / (std::to_string(n) + ".in"), "i" + std::to_string(n));
    WriteBytes(temp.path() / (std::to_string(n) + ".out"), "o" + std::to_string(n));
  }
  const auto found = FindTests(temp.file(""));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].number, 2);
  EXPECT_EQ(found[1].number, 9);
  EXPECT_EQ(found[2].number, 10);
}

TEST(Import, AnInputWithoutAnswerIsATestAndAnAnswerAloneIsNot) {
  TempDir temp("velmor-import");
  WriteBytes(temp.path() / "01.in", "a");
  WriteBytes(temp.path() / "02.out", "b");
  const auto found = FindTests(temp.file(""));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].expected.empty());
}

TEST(Import, AFolderWithoutTestsSaysSoAndWritesNothing) {
  TempDir temp("velmor-import");
  WriteBytes(temp.path() / "readme.txt", "x");
  TestFolder folder(temp.file("prog.cpp"));
  EXPECT_THROW(ImportTests(temp.file(""), folder), NoTestsFound);
  EXPECT_THROW(ImportTests(temp.file("missing"), folder), NoTestsFound);
  EXPECT_FALSE(fs::exists(temp.path() / "prog_tests"));
}

}  // namespace
}  // namespace testrun
