#include "testrun/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  TestFolder folder_{temp_.file("задача1.cpp")};

  fs::path Dir() const { return temp_.path() / fs::path(u8"задача1_tests"); }
  std::string Bytes(const char* name) const { return ReadBytes(Dir() / name); }
  // The inputs in the order of the test files.
  std::vector<std::string> Inputs() const {
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < folder_.List().size(); ++i) inputs.push_back(folder_.Read(i).input);
    return inputs;
  }
  void AddNumbered(int count) {
    for (int i = 1; i <= count; ++i) {
      folder_.Add({std::to_string(i) + "\n", "ответ " + std::to_string(i) + "\n"});
    }
  }
};

TEST_F(TestFolderTest, FilesAreCp866WithCrLfBesideTheSource) {
  EXPECT_FALSE(fs::exists(Dir()));
  EXPECT_EQ(folder_.Dir(), temp_.file("задача1_tests"));
  folder_.Add({"2 3\nПривет", "5\n"});
  EXPECT_TRUE(BytesEqual("2 3\r\n\x8f\xe0\xa8\xa2\xa5\xe2\r\n", Bytes("01.in")));
  EXPECT_TRUE(BytesEqual("5\r\n", Bytes("01.out")));
  folder_.Add({"", "a\r\n\r\nb"});
  EXPECT_TRUE(BytesEqual("", Bytes("02.in")));
  EXPECT_TRUE(BytesEqual("a\r\n\r\nb\r\n", Bytes("02.out")));
  EXPECT_EQ(folder_.Read(0), (TestText{"2 3\nПривет\n", "5\n"}));
}

TEST_F(TestFolderTest, ReadsUtf8AndCp866FilesWrittenElsewhere) {
  fs::create_directory(Dir());
  WriteBytes(Dir() / "01.in", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n");  // UTF-8
  WriteBytes(Dir() / "01.out", "\x8f\xe0\xa8\xa2\xa5\xe2\r\n");                       // CP866
  EXPECT_EQ(folder_.Read(0), (TestText{"Привет\n", "Привет\n"}));
}

TEST_F(TestFolderTest, RemoveRenumbersAndLeavesOtherFilesAlone) {
  AddNumbered(3);
  WriteBytes(Dir() / "notes.txt", "учитель");
  WriteBytes(Dir() / "02.txt", "not a test");
  folder_.Remove(0);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"2\n", "3\n"}));
  EXPECT_FALSE(fs::exists(Dir() / "03.in"));
  EXPECT_FALSE(fs::exists(Dir() / "03.out"));
  EXPECT_TRUE(BytesEqual("\xae\xe2\xa2\xa5\xe2 3\r\n", Bytes("02.out")));  // "ответ 3"
  EXPECT_EQ(Bytes("notes.txt"), "учитель");
  EXPECT_EQ(Bytes("02.txt"), "not a test");
  folder_.Remove(1);
  folder_.Remove(0);
  EXPECT_TRUE(folder_.List().empty());
  EXPECT_TRUE(fs::exists(Dir() / "notes.txt"));  // not empty: the folder stays
}

TEST_F(TestFolderTest, RemovingTheLastTestRemovesTheFolderAndItsSettings) {
  AddNumbered(1);
  folder_.SaveSettings({5000, {CompareMode::Words, 1e-6}});
  folder_.Remove(0);
  EXPECT_FALSE(fs::exists(Dir()));
}

TEST_F(TestFolderTest, MoveAndDuplicateKeepEveryTest) {
  AddNumbered(4);
  folder_.Move(0, 2);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"2\n", "3\n", "1\n", "4\n"}));
  folder_.Move(3, 0);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"4\n", "2\n", "3\n", "1\n"}));
  EXPECT_EQ(folder_.Duplicate(1), 2u);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"4\n", "2\n", "2\n", "3\n", "1\n"}));
  EXPECT_EQ(folder_.Read(2).expected, "ответ 2\n");
  // Only test files and the two kinds of name: nothing parked is left behind.
  std::vector<std::string> names = platform::FilesIn(folder_.Dir());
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
  const auto tests = folder_.List();
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[1].number, 7);
  EXPECT_TRUE(tests[1].expected.empty());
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
  EXPECT_THROW(folder_.WriteExpected(2, "x"), std::out_of_range);
}

TEST_F(TestFolderTest, SettingsAreWrittenOnlyWhenNotDefault) {
  AddNumbered(1);
  EXPECT_EQ(folder_.LoadSettings(), TestSettings{});
  folder_.SaveSettings({});
  EXPECT_FALSE(fs::exists(Dir() / "tests.ini"));
  const TestSettings custom{1500, {CompareMode::Numbers, 1e-4}};
  folder_.SaveSettings(custom);
  EXPECT_EQ(TestFolder(temp_.file("задача1.cpp")).LoadSettings(), custom);
  folder_.SaveSettings({});
  EXPECT_FALSE(fs::exists(Dir() / "tests.ini"));
  EXPECT_TRUE(fs::exists(Dir() / "01.in"));
}

TEST_F(TestFolderTest, BrokenSettingsReadAsDefaults) {
  AddNumbered(1);
  WriteBytes(Dir() / "tests.ini", "[Tests]\nTimeLimitMs=-5\nCompare=fancy\nTolerance=abc\n");
  EXPECT_EQ(folder_.LoadSettings(), TestSettings{});
}

TEST(TestFolderName, NumbersArePaddedToTwoDigits) {
  EXPECT_EQ(TestFolder::NumberName(1), "01");
  EXPECT_EQ(TestFolder::NumberName(10), "10");
  EXPECT_EQ(TestFolder::NumberName(123), "123");
}

}  // namespace
}  // namespace testrun
