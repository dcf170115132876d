#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testrun/test_folder.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

class TestFolderPosix : public ::testing::Test {
 protected:
  TempDir temp_{"velmor-testfolder"};
  TestFolder folder_{temp_.file("prog.cpp")};
  fs::path Dir() const { return temp_.path() / "prog_tests"; }
};

// A link in the tests folder to a file elsewhere is read, shown as a link, and never written.
TEST_F(TestFolderPosix, ALinkToAFileOutsideIsNeverWritten) {
  fs::create_directory(Dir());
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/sh\n";
  WriteBytes(temp_.path() / "passwd-copy", passwd);
  fs::create_symlink(temp_.path() / "passwd-copy", Dir() / "01.in");
  WriteBytes(Dir() / "01.out", "1\r\n");
  const auto tests = folder_.List();
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_EQ(tests[0].inputKind, TestFileKind::Link);
  EXPECT_NE(tests[0].Problem().find("01.in"), std::string::npos);
  const TestText text = folder_.Read(0);
  // Both changed: refused before either is written.
  EXPECT_THROW(folder_.Write(0, {"EDITED " + text.input, "2\n"}), TestFileError);
  EXPECT_EQ(ReadBytes(temp_.path() / "passwd-copy"), passwd);
  EXPECT_EQ(ReadBytes(Dir() / "01.out"), "1\r\n");
  EXPECT_TRUE(fs::is_symlink(Dir() / "01.in"));
  // Only the answer changed: written, the link left alone.
  folder_.Write(0, {text.input, "2\n"});
  EXPECT_EQ(ReadBytes(Dir() / "01.out"), "2\r\n");
  folder_.SaveOutput(0, "x");
  EXPECT_EQ(ReadBytes(temp_.path() / "passwd-copy"), passwd);
}

TEST_F(TestFolderPosix, AFifoIsListedAndLeftAlone) {
  fs::create_directory(Dir());
  ASSERT_EQ(::mkfifo((Dir() / "01.out").c_str(), 0600), 0);
  WriteBytes(Dir() / "01.in", "1\r\n");
  const auto tests = folder_.List();
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_EQ(tests[0].expectedKind, TestFileKind::Special);
  EXPECT_FALSE(tests[0].Problem().empty());
  EXPECT_THROW(folder_.Read(0), TestFileError);  // never waits for a writer
  EXPECT_THROW(folder_.SaveOutput(0, "5"), TestFileError);
  EXPECT_TRUE(fs::is_fifo(Dir() / "01.out"));
}

TEST_F(TestFolderPosix, ANewFolderGetsTheUsualRights) {
  const mode_t old = ::umask(022);
  folder_.Add({"1", "2"});
  ::umask(old);
  EXPECT_EQ(fs::status(Dir()).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);
}

// Rights bind everybody but root: as root the write goes through, as anybody else it is a
// TestFileError and the file keeps its bytes.
TEST_F(TestFolderPosix, AReadOnlyTestFileIsATestFileError) {
  folder_.Add({"1", "2"});
  fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(Dir() / "01.out", fs::perms::owner_read);
  if (::geteuid() == 0) {
    folder_.Write(0, {"1", "3"});
    EXPECT_EQ(ReadBytes(Dir() / "01.out"), "3\r\n");
  } else {
    EXPECT_THROW(folder_.Write(0, {"1", "3"}), TestFileError);
    EXPECT_EQ(ReadBytes(Dir() / "01.out"), "2\r\n");
  }
  fs::permissions(Dir(), fs::perms::owner_all);
}

}  // namespace
}  // namespace testrun
