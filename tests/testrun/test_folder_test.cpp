/*
 * Checks the folder of numbered input and answer files kept beside a source file: adding, editing,
 * reordering and removing tests, their settings, and the errors. Callers work with UTF-8 text and
 * "\n", while the files may be CP866 or UTF-8 with either line end, so most cases compare raw
 * bytes on one side with text on the other. Tests are addressed by position from 0 but files are
 * numbered from 01, so position 1 is normally 02.in. Changing the set of tests renumbers the files
 * without gaps; editing one keeps the file's own style.
 */
#include "testrun/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "buildtools/cp866.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

class TestFolderTest : public ::testing::Test {
 protected:
  TempDir temp_{"velmor-testfolder"};
  // Only names the source; the tests folder appears on disk with the first Add. The Cyrillic name
  // also takes the path conversions through non-ASCII text.
  TestFolder folder_{temp_.file("задача1.cpp")};

  fs::path Dir() const { return temp_.path() / fs::path(u8"задача1_tests"); }
  std::string Bytes(const char* name) const { return ReadBytes(Dir() / name); }
  // The inputs in the order of the test files.
  std::vector<std::string> Inputs() const {
    std::vector<std::string> inputs;
    // Read takes a position in List(), not the number in the file name; the two differ when there
    // are gaps.
    for (std::size_t i = 0; i < folder_.List().size(); ++i) inputs.push_back(folder_.Read(i).input);
    return inputs;
  }
  // Test N has input "N" and answer "ответ N", so it can be recognised after it has moved to
  // another number.
  void AddNumbered(int count) {
    for (int i = 1; i <= count; ++i) {
      folder_.Add({std::to_string(i) + "\n", "ответ " + std::to_string(i) + "\n"});
    }
  }
};

TEST_F(TestFolderTest, FilesAreCp866WithCrLfBesideTheSource) {
  EXPECT_FALSE(fs::exists(Dir()));
  EXPECT_EQ(folder_.Dir(), temp_.file("задача1_tests"));
  // Neither the last input line nor, below, the last answer line has a line end; the folder
  // supplies it. Each "\n" becomes "\r\n".
  folder_.Add({"2 3\nПривет", "5\n"});
  EXPECT_TRUE(BytesEqual("2 3\r\n\x8f\xe0\xa8\xa2\xa5\xe2\r\n", Bytes("01.in")));
  EXPECT_TRUE(BytesEqual("5\r\n", Bytes("01.out")));
  // Empty text stays an empty file, without a line end, and a "\r\n" already in the text is not
  // doubled to "\r\r\n".
  folder_.Add({"", "a\r\n\r\nb"});
  EXPECT_TRUE(BytesEqual("", Bytes("02.in")));
  EXPECT_TRUE(BytesEqual("a\r\n\r\nb\r\n", Bytes("02.out")));
  EXPECT_EQ(folder_.Read(0), (TestText{"2 3\nПривет\n", "5\n"}));
}

TEST_F(TestFolderTest, ReadsUtf8AndCp866FilesWrittenElsewhere) {
  // The folder is made by hand, as if copied from elsewhere. The code page is found for each file
  // separately: here the input is UTF-8, its answer CP866, and both read as the same text.
  fs::create_directory(Dir());
  WriteBytes(Dir() / "01.in", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n");  // UTF-8
  WriteBytes(Dir() / "01.out", "\x8f\xe0\xa8\xa2\xa5\xe2\r\n");                       // CP866
  EXPECT_EQ(folder_.Read(0), (TestText{"Привет\n", "Привет\n"}));
}

TEST_F(TestFolderTest, RemoveRenumbersAndLeavesOtherFilesAlone) {
  AddNumbered(3);
  WriteBytes(Dir() / "notes.txt", "учитель");
  // Has a test's number but not its extension, so renumbering must pass it by.
  WriteBytes(Dir() / "02.txt", "not a test");
  // 02 becomes 01 and 03 becomes 02, which leaves no file numbered 03.
  folder_.Remove(0);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"2\n", "3\n"}));
  EXPECT_FALSE(fs::exists(Dir() / "03.in"));
  EXPECT_FALSE(fs::exists(Dir() / "03.out"));
  EXPECT_TRUE(BytesEqual("\xae\xe2\xa2\xa5\xe2 3\r\n", Bytes("02.out")));  // "ответ 3"
  EXPECT_EQ(Bytes("notes.txt"), "учитель");
  EXPECT_EQ(Bytes("02.txt"), "not a test");
  // From the back, since removing position 0 first would shift the other test down to 0.
  folder_.Remove(1);
  folder_.Remove(0);
  EXPECT_TRUE(folder_.List().empty());
  EXPECT_TRUE(fs::exists(Dir() / "notes.txt"));  // not empty: the folder stays
}

TEST_F(TestFolderTest, RemovingTheLastTestRemovesTheFolderAndItsSettings) {
  AddNumbered(1);
  // Not the default values, as those would write no settings file and the case would prove
  // nothing. A settings file alone must not keep the folder alive.
  folder_.SaveSettings({5000, {CompareMode::Words, 1e-6}});
  folder_.Remove(0);
  EXPECT_FALSE(fs::exists(Dir()));
}

TEST_F(TestFolderTest, MoveAndDuplicateKeepEveryTest) {
  AddNumbered(4);
  // The second argument is the position the test ends up at: 1 2 3 4 becomes 2 3 1 4. The move
  // back to the front then turns this into 4 2 3 1.
  folder_.Move(0, 2);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"2\n", "3\n", "1\n", "4\n"}));
  folder_.Move(3, 0);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"4\n", "2\n", "3\n", "1\n"}));
  // The copy goes right behind its original, and its position, 1 + 1 = 2, is returned.
  EXPECT_EQ(folder_.Duplicate(1), 2u);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"4\n", "2\n", "2\n", "3\n", "1\n"}));
  EXPECT_EQ(folder_.Read(2).expected, "ответ 2\n");
  // Only test files and the two kinds of name: nothing parked is left behind.
  std::vector<std::string> names = platform::FilesIn(folder_.Dir());
  // The order of a directory listing is not defined, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"01.in", "01.out", "02.in", "02.out", "03.in",
                                             "03.out", "04.in", "04.out", "05.in", "05.out"}));
}

TEST_F(TestFolderTest, GapsAndUnpaddedNamesAreNumberedOnTheNextChange) {
  fs::create_directory(Dir());
  WriteBytes(Dir() / "1.in", "a");
  WriteBytes(Dir() / "1.out", "A");
  WriteBytes(Dir() / "07.in", "b");  // no answer file
  WriteBytes(Dir() / "x.in", "not a test");
  // Listing accepts "1.in" and "07.in" as they are and renames nothing; "x.in" has no number and
  // is no test.
  const auto tests = folder_.List();
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[1].number, 7);
  EXPECT_TRUE(tests[1].expected.empty());
  // The change numbers everything anew: 1 becomes 01, 07 becomes 02 and the new test is 03. No
  // 02.out is made up for the test that had no answer.
  folder_.Add({"c", "C"});
  std::vector<std::string> names = platform::FilesIn(folder_.Dir());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"01.in", "01.out", "02.in", "03.in", "03.out", "x.in"}));
  EXPECT_EQ(Bytes("02.in"), "b");
}

TEST_F(TestFolderTest, WriteExpectedReplacesOnlyTheAnswer) {
  AddNumbered(2);
  folder_.WriteExpected(1, "42");
  EXPECT_EQ(folder_.Read(1), (TestText{"2\n", "42\n"}));
  EXPECT_EQ(folder_.Read(0), (TestText{"1\n", "ответ 1\n"}));
  // Two tests have positions 0 and 1. A wrong position is the caller's mistake and throws
  // out_of_range, not the TestFileError of file problems.
  EXPECT_THROW(folder_.WriteExpected(2, "x"), std::out_of_range);
}

TEST_F(TestFolderTest, SettingsAreWrittenOnlyWhenNotDefault) {
  AddNumbered(1);
  EXPECT_EQ(folder_.LoadSettings(), TestSettings{});
  folder_.SaveSettings({});
  EXPECT_FALSE(fs::exists(Dir() / "tests.ini"));
  const TestSettings custom{1500, {CompareMode::Numbers, 1e-4}};
  folder_.SaveSettings(custom);
  // A fresh object, so the settings must come from the disk and not from anything the first one
  // remembers.
  EXPECT_EQ(TestFolder(temp_.file("задача1.cpp")).LoadSettings(), custom);
  TestSettings plain;
  plain.optimize = false;
  folder_.SaveSettings(plain);
  EXPECT_EQ(folder_.LoadSettings(), plain);
  // Going back to the defaults has to delete the file, or the old settings would be loaded again.
  folder_.SaveSettings({});
  EXPECT_FALSE(fs::exists(Dir() / "tests.ini"));
  EXPECT_TRUE(fs::exists(Dir() / "01.in"));
}

TEST_F(TestFolderTest, BrokenSettingsReadAsDefaults) {
  AddNumbered(1);
  // A negative limit, an unknown mode and a tolerance that is no number: each falls back to its
  // default and nothing is thrown.
  WriteBytes(Dir() / "tests.ini", "[Tests]\nTimeLimitMs=-5\nCompare=fancy\nTolerance=abc\n");
  EXPECT_EQ(folder_.LoadSettings(), TestSettings{});
}

// A teacher's files keep their code page and line ends; a file whose text did not change is not
// written at all.
TEST_F(TestFolderTest, AnEditWritesOnlyTheChangedFileInItsOwnStyle) {
  fs::create_directory(Dir());
  // CP866 has neither the angle quotes nor the long dash, so rewriting this answer in the default
  // style would lose them.
  const std::string utf8Answer = "Ответ: «7» — верно\n";
  WriteBytes(Dir() / "01.in", "3 4\r\n");
  WriteBytes(Dir() / "01.out", utf8Answer);
  const TestText text = folder_.Read(0);
  EXPECT_EQ(text.expected, "Ответ: «7» — верно\n");
  // The same bytes written again would pass the comparison of bytes; only the time of the last
  // write shows that the file was left alone.
  const auto before = fs::last_write_time(Dir() / "01.out");
  EXPECT_TRUE(folder_.LossesOnWrite(0, {"5 6\n", text.expected}).empty());
  folder_.Write(0, {"5 6\n", text.expected});
  EXPECT_TRUE(BytesEqual("5 6\r\n", Bytes("01.in")));
  EXPECT_TRUE(BytesEqual(utf8Answer, Bytes("01.out")));
  EXPECT_EQ(fs::last_write_time(Dir() / "01.out"), before);
  // The panel may give the text without its last line end: still unchanged.
  folder_.Write(0, {"5 6", "Ответ: «7» — верно"});
  EXPECT_TRUE(BytesEqual(utf8Answer, Bytes("01.out")));
  EXPECT_EQ(fs::last_write_time(Dir() / "01.out"), before);
}

TEST_F(TestFolderTest, EditsKeepEachFilesCodePageAndLineEnds) {
  struct StyleCase {
    const char* name;
    std::string before;  // the file's bytes
    std::string text;    // the edited text
    std::string after;
  };
  // An edited file takes its code page, byte-order mark, line ends and final line end from the old
  // bytes: "1\r\n" edited to "1\n2" gives "1\r\n2\r\n", while "Ответ" without a final line end
  // stays without one. An empty file has no style to keep and is written like a new test, in CP866
  // with "\r\n".
  const StyleCase cases[] = {
      {"cp866 crlf", "\x8e\xe2\xa2\xa5\xe2\r\n", "Ответ 2\n", "\x8e\xe2\xa2\xa5\xe2 2\r\n"},
      {"utf8 lf", "Ответ\n", "Ответ 2\n", "Ответ 2\n"},
      {"utf8 without final line end", "Ответ", "Ответ 2", "Ответ 2"},
      {"utf8 byte-order mark crlf", "\xEF\xBB\xBFОтвет\r\n", "Ответ 2\n",
       "\xEF\xBB\xBFОтвет 2\r\n"},
      {"ascii lf", "1 2\n", "1 2\n3\n", "1 2\n3\n"},
      {"final line end added as the file had one", "1\r\n", "1\n2", "1\r\n2\r\n"},
      {"empty file: like a new one", "", "Да\nНет", "\x84\xa0\r\n\x8d\xa5\xe2\r\n"},
  };
  fs::create_directory(Dir());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The input has to exist for the folder to list the test at all, and it must come through the
    // edit of the answer untouched.
    WriteBytes(Dir() / "01.in", "x");
    WriteBytes(Dir() / "01.out", c.before);
    folder_.WriteExpected(0, c.text);
    EXPECT_TRUE(BytesEqual(c.after, Bytes("01.out")));
    EXPECT_EQ(Bytes("01.in"), "x");
  }
}

TEST_F(TestFolderTest, TellsWhichCharactersWouldBecomeQuestionMarks) {
  fs::create_directory(Dir());
  WriteBytes(Dir() / "01.in", "\x8e\xe2\r\n");  // CP866
  // Plain ASCII fits both code pages. It is treated as CP866, which is why the euro sign in its
  // new text counts as a loss below.
  WriteBytes(Dir() / "01.out", "ok\n");
  WriteBytes(Dir() / "02.in", "Ответ\n");  // UTF-8 keeps everything
  WriteBytes(Dir() / "02.out", "ok\n");
  const std::vector<WriteLoss> losses = folder_.LossesOnWrite(0, {"цена 5 €\nи ещё ½\n", "ok €\n"});
  ASSERT_EQ(losses.size(), 2u);
  EXPECT_EQ(losses[0].file, "01.in");
  ASSERT_EQ(losses[0].lines.size(), 2u);
  EXPECT_EQ(losses[0].lines[0].line, 1u);
  EXPECT_EQ(losses[0].lines[0].characters, std::vector<std::string>{"€"});
  EXPECT_EQ(losses[1].file, "01.out");
  EXPECT_TRUE(folder_.LossesOnWrite(1, {"цена 5 €\n", "ok\n"}).empty());
  folder_.Write(1, {"цена 5 €\n", "ok\n"});
  EXPECT_TRUE(BytesEqual("цена 5 €\n", Bytes("02.in")));
}

// The output as the program printed it, line ends and all, so that "точно" then accepts it.
TEST_F(TestFolderTest, SavingTheOutputKeepsItsBytes) {
  AddNumbered(2);
  EXPECT_TRUE(folder_.ExpectedHasContent(0));
  // The answer file is still there but empty, and that counts as no content.
  folder_.WriteExpected(1, "");
  EXPECT_FALSE(folder_.ExpectedHasContent(1));
  const std::string printed = "\x8e\xe2\xa2\xa5\xe2 1\r\n2";  // "Ответ 1", no final line end
  // Unlike WriteExpected, SaveOutput adds no final line end. With one added, the exact comparison
  // below would fail.
  folder_.SaveOutput(0, DecodeCp866(printed));
  EXPECT_TRUE(BytesEqual(printed, Bytes("01.out")));
  EXPECT_TRUE(CompareOutput(Bytes("01.out"), printed, {CompareMode::Exact}).equal);
  // A UTF-8 answer stays UTF-8.
  WriteBytes(Dir() / "02.out", "Да\n");
  folder_.SaveOutput(1, DecodeCp866("\x8d\xa5\xe2\n"));
  EXPECT_TRUE(BytesEqual("Нет\n", Bytes("02.out")));
  // The file holds UTF-8 and the output CP866, so their bytes differ; the comparison goes by the
  // text "Нет".
  EXPECT_TRUE(CompareOutput(Bytes("02.out"), "\x8d\xa5\xe2\n", {CompareMode::Exact}).equal);
}

// File problems reach the panel as their own kind of error, naming what went wrong.
TEST_F(TestFolderTest, ErrorsOfTheFolderAreTestFileErrors) {
  // Catches TestFileError alone, so any other exception escapes and fails the test. "no error"
  // contains none of the texts looked for.
  const auto message = [](const std::function<void()>& step) -> std::string {
    try {
      step();
    } catch (const TestFileError& e) {
      return e.what();
    }
    return "no error";
  };
  AddNumbered(1);
  // Deleted behind the object's back: the message must name the missing folder and not report a
  // wrong position.
  fs::remove_all(Dir());
  EXPECT_NE(message([&] { folder_.Write(0, {"3", "4"}); }).find("Папки тестов"), std::string::npos);
  EXPECT_NE(message([&] { folder_.Read(0); }).find("Папки тестов"), std::string::npos);
  // With "x" inside, a plain remove cannot delete this folder to make room for the file, and the
  // last check makes sure that it is still there.
  fs::create_directories(Dir() / "01.in" / "x");  // a folder where a test file would be
  WriteBytes(Dir() / "01.out", "4\r\n");
  EXPECT_NE(message([&] { folder_.Write(0, {"3", "4"}); }).find("01.in"), std::string::npos);
  EXPECT_NE(message([&] { folder_.Read(0); }).find("01.in"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(Dir() / "01.in" / "x"));
}

// Where names do not depend on case, a teacher's upper-case names are tests and keep their names.
TEST(TestFolderCase, UpperCaseNamesAreTestsWhereCaseDoesNotMatter) {
  TempDir temp("velmor-testfolder");
  const fs::path dir = temp.path() / "a_tests";
  fs::create_directory(dir);
  WriteBytes(dir / "01.IN", "1\r\n");
  WriteBytes(dir / "01.OUT", "one\r\n");
  WriteBytes(dir / "03.In", "3\r\n");
  WriteBytes(dir / "03.Out", "three\r\n");
  // The path style is passed in, so both rules are tried on whatever system runs the test: on the
  // same files one finds no tests and the other two.
  TestFolder linux(temp.file("a.cpp"), platform::PathStyle::Linux);
  EXPECT_TRUE(linux.List().empty());
  TestFolder windows(temp.file("a.cpp"), platform::PathStyle::Windows);
  ASSERT_EQ(windows.List().size(), 2u);
  windows.Write(0, {"1\n", "ONE\n"});
  EXPECT_EQ(ReadBytes(dir / "01.OUT"), "ONE\r\n");
  // The name as the folder lists it (asking for "01.out" would find "01.OUT" on Windows).
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "01.OUT"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "01.out"), 0);
  windows.Add({"4", "four"});  // renumbers: 03.In becomes 02.In
  EXPECT_EQ(ReadBytes(dir / "02.In"), "3\r\n");
  EXPECT_EQ(ReadBytes(dir / "02.Out"), "three\r\n");
  // The new test gets a lower-case name, while the renumbered one keeps the case of its
  // extensions.
  EXPECT_EQ(ReadBytes(dir / "03.in"), "4\r\n");
  EXPECT_EQ(windows.List().size(), 3u);
}

TEST(TestFolderName, NumbersArePaddedToTwoDigits) {
  EXPECT_EQ(TestFolder::NumberName(1), "01");
  EXPECT_EQ(TestFolder::NumberName(10), "10");
  // Two digits are a minimum width; longer numbers are not cut.
  EXPECT_EQ(TestFolder::NumberName(123), "123");
}

}  // namespace
}  // namespace testrun
