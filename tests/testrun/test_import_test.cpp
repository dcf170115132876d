/*
 * Checks that tests are found in a folder or a zip archive and copied byte for byte into the tests
 * folder of a source file. One table of layouts feeds both parameterized suites: the first writes
 * a layout to disk and imports that folder, the second packs the same files into an archive under
 * various name prefixes, stored or deflated. The fixture after them builds small awkward or
 * damaged archives beside a source, then looks at what is left in the source's folder and in the
 * scratch folder. The last tests mostly call the search functions directly, to fix which folder
 * wins and how files are paired and ordered.
 */
#include "testrun/test_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testrun/zip_reader.h"
#include "tests/support/test_support.h"
#include "tests/support/zip_writer.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::ZipBytes;
using testsupport::ZipItem;

// A name may hold a folder, as in "1/input.txt", so code that writes it to disk has to create the
// parent folder first.
struct Layout {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // relative name, bytes
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing Layout
// parameter would be printed as a dump of its raw bytes.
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
  // Takes number 01 beforehand, so the imported tests must be appended as 02 and 03 instead of
  // replacing it. The inputs have no line end and the answers end in CR LF, so a copy that
  // normalised line ends would show.
  folder.Add({"old", "OLD"});
  EXPECT_EQ(ImportTests(temp.file("task"), folder), 2u);
  const fs::path dir = temp.path() / "prog_tests";
  EXPECT_EQ(ReadBytes(dir / "02.in"), "in1");
  EXPECT_EQ(ReadBytes(dir / "02.out"), "out1\r\n");
  EXPECT_EQ(ReadBytes(dir / "03.in"), "in2");
  EXPECT_EQ(ReadBytes(dir / "03.out"), "out2\r\n");
  EXPECT_EQ(folder.List().size(), 3u);
}

// Both suites expect exactly two tests with these bytes, so a new layout has to keep to that.
// Source numbers need not be padded or consecutive: "2.in" counts as test 2, and folders 1 and 10
// become neighbours after the import. "statement/input.txt" is named like an input, but its folder
// is not a number.
const Layout kLayouts[] = {Layout{"in_out",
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
                                   {"statement/input.txt", "x"}}}};

INSTANTIATE_TEST_SUITE_P(Layouts, ImportLayouts, ::testing::ValuesIn(kLayouts));

// Where an archive keeps the layout's files: the names' prefix and whether they are UTF-8
// (else CP866, as Windows' own archiver writes them).
struct Wrapping {
  const char* name;
  std::string prefix;
  bool utf8;
};

// A prefix carries its own final separator because the file name is appended as it is. Backslashes
// with numbered folders give "task\tests\1/input.txt", so one name can mix both separators.
const Wrapping kWrappings[] = {
    {"at_root", "", false},
    {"one_top_folder", "tests/", false},
    {"cp866_folders", "\xa7\xa0\xa4\xa0\xe7\xa0 1/\xe2\xa5\xe1\xe2\xeb/",
     false},  // "задача 1/тесты/"
    {"utf8_folder", "Задача/", true},
    {"backslashes", "task\\tests\\", false},
};

class ImportZipLayouts : public ::testing::TestWithParam<std::tuple<Layout, Wrapping, bool>> {};

TEST_P(ImportZipLayouts, CopiesBothTestsBytesUnchanged) {
  const auto& [layout, wrapping, deflate] = GetParam();
  TempDir temp("velmor-import");
  std::vector<ZipItem> items;
  for (const auto& [name, bytes] : layout.files) {
    items.push_back({.name = wrapping.prefix + name,
                     .bytes = bytes,
                     .deflate = deflate,
                     .utf8 = wrapping.utf8});
  }
  // Lies outside the wrapping folder, so that folder is not alone at the top of the archive. With
  // "in_out" at the root the item list names readme.txt twice, and the import must still return 2.
  items.push_back({.name = "readme.txt", .bytes = "x"});
  WriteBytes(temp.path() / "tests.zip", ZipBytes(items));
  fs::create_directory(temp.path() / "scratch");
  TestFolder folder(temp.file("prog.cpp"));
  EXPECT_EQ(ImportZipTests(temp.file("tests.zip"), folder, {.scratchParent = temp.file("scratch")}),
            2u);
  const fs::path dir = temp.path() / "prog_tests";
  EXPECT_EQ(ReadBytes(dir / "01.in"), "in1");
  EXPECT_EQ(ReadBytes(dir / "01.out"), "out1\r\n");
  EXPECT_EQ(ReadBytes(dir / "02.in"), "in2");
  EXPECT_EQ(ReadBytes(dir / "02.out"), "out2\r\n");
  EXPECT_TRUE(fs::is_empty(temp.path() / "scratch"));
}

INSTANTIATE_TEST_SUITE_P(Archives, ImportZipLayouts,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kWrappings), ::testing::Bool()),
                         [](const auto& row) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names, which binds the names in both tables. One result
                           // is "in_out_at_root_deflated".
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  std::get<1>(row.param).name +
                                  (std::get<2>(row.param) ? "_deflated" : "_stored");
                         });

// A source's folder with the archive beside it; unpacking happens under "scratch".
class ImportZip : public ::testing::Test {
 protected:
  ImportZip() {
    fs::create_directories(temp_.path() / "src");
    fs::create_directories(temp_.path() / "scratch");
    WriteBytes(temp_.path() / "src" / "prog.cpp", "int main() {}");
  }
  std::size_t Import(const std::vector<ZipItem>& items, ZipOptions options = {}) {
    WriteBytes(temp_.path() / "src" / "tests.zip", ZipBytes(items));
    // Set last, so it replaces a scratch folder given by the caller while limits and callbacks
    // pass through.
    options.scratchParent = temp_.file("scratch");
    return ImportZipTests(temp_.file("src/tests.zip"), folder_, options);
  }
  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, and callers compare the list with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before folder_, whose initializer uses it.
  TempDir temp_{"velmor-import"};
  TestFolder folder_{temp_.file("src/prog.cpp")};
};

// Entries that lead outside are skipped without failing the import, so the one good pair still
// gives 1. From a folder directly under "scratch", "../../src/prog.cpp" would reach the source
// itself. Mode 0120777 marks a symbolic link, here with ".." as its target. The listings cover the
// parent folders too, so a stray file would be noticed there.
TEST_F(ImportZip, EntriesThatLeadOutsideAreNotWrittenAnywhere) {
  const std::string absolute = (temp_.path() / "src" / "02.in").generic_string();
  EXPECT_EQ(Import({{.name = "../01.in", .bytes = "evil"},
                    {.name = "../../src/prog.cpp", .bytes = "evil"},
                    {.name = "..\\..\\src\\03.in", .bytes = "evil"},
                    {.name = absolute, .bytes = "evil"},
                    {.name = "link/", .bytes = "..", .unixMode = 0120777},
                    {.name = "01.in", .bytes = "good"},
                    {.name = "01.out", .bytes = "ok"}}),
            1u);
  EXPECT_EQ(ReadBytes(temp_.path() / "src" / "prog_tests" / "01.in"), "good");
  EXPECT_EQ(ReadBytes(temp_.path() / "src" / "prog.cpp"), "int main() {}");
  EXPECT_EQ(Names(temp_.path() / "src"),
            (std::vector<std::string>{"prog.cpp", "prog_tests", "tests.zip"}));
  EXPECT_EQ(Names(temp_.path() / "src" / "prog_tests"),
            (std::vector<std::string>{"01.in", "01.out"}));
  EXPECT_EQ(Names(temp_.path()), (std::vector<std::string>{"scratch", "src"}));
  EXPECT_TRUE(fs::is_empty(temp_.path() / "scratch"));
}

// The second entry is a well-named input, but three folders down is beyond the search; other cases
// here find tests two folders down.
TEST_F(ImportZip, AnArchiveWithoutTestsNamesItAndChangesNothing) {
  try {
    Import({{.name = "statement.txt", .bytes = "x"}, {.name = "a/b/c/01.in", .bytes = "too deep"}});
    FAIL() << "no error";
  } catch (const NoTestsFound& none) {
    EXPECT_NE(std::string(none.what())
                  .find("В архиве \"" + temp_.file("src/tests.zip") + "\" нет тестов"),
              std::string::npos)
        << none.what();
  }
  EXPECT_FALSE(fs::exists(temp_.path() / "src" / "prog_tests"));
  EXPECT_TRUE(fs::is_empty(temp_.path() / "scratch"));
}

// Three ways to stop midway: a wrong checksum on the second entry, 2000 bytes against a limit of
// 1000, and a progress callback that returns false. The last has its own exception type, so
// callers can tell a cancel from a damaged archive.
TEST_F(ImportZip, ABrokenArchiveRemovesItsHalfUnpackedFolder) {
  EXPECT_THROW(
      Import({{.name = "01.in", .bytes = "1"}, {.name = "02.in", .bytes = "2", .crc = 7u}}),
      ZipError);
  EXPECT_THROW(
      Import({{.name = "01.in", .bytes = std::string(2000, 'x')}}, {.maxTotalBytes = 1000}),
      ZipError);
  EXPECT_THROW(Import({{.name = "01.in", .bytes = "1"}}, {.progress = [](int) { return false; }}),
               UnpackCancelled);
  EXPECT_FALSE(fs::exists(temp_.path() / "src" / "prog_tests"));
  EXPECT_TRUE(fs::is_empty(temp_.path() / "scratch"));
}

// At equal depth the count decides: "tests" has two inputs and "examples" one. Depth comes first,
// though: a single input put at the root then beats the two in "task/tests".
TEST(FindTestsFolder, TakesTheNearestFolderWithTheMostTests) {
  TempDir temp("velmor-import");
  const auto put = [&](const std::string& name) {
    fs::create_directories((temp.path() / fs::u8path(name)).parent_path());
    WriteBytes(temp.path() / fs::u8path(name), "x");
  };
  const auto u8 = temp.path().u8string();
  const std::string root(u8.begin(), u8.end());
  EXPECT_EQ(FindTestsFolder(root), "");
  put("task/statement/readme.txt");
  put("task/examples/01.in");
  put("task/tests/01.in");
  put("task/tests/02.in");
  put("task/tests/deeper/more/01.in");
  EXPECT_EQ(fs::u8path(FindTestsFolder(root)), temp.path() / "task" / "tests");
  put("01.in");
  EXPECT_EQ(fs::u8path(FindTestsFolder(root)), temp.path());
}

// Sorted as text, "10" would come before "2" and "9"; the files are also created in descending
// order.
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

// A missing folder is reported with the same exception as one without tests, and in both cases the
// tests folder is not even created.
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
