// Whole-file reads, the safe replacing write and the current directory on POSIX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/core/child_posix.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The CRLF ends and the two bytes that are not valid UTF-8 would show any conversion of line ends
// or encoding.
const std::string kOld = "old\r\ncontent \xAE\xA7\r\n";
// The length 12 is given because the constructor would otherwise stop at the null byte. With the
// 100000 letters the text has 100012 bytes, well past the file size limit of 1000 used in the
// disk-full case.
const std::string kNew = std::string("new\0bytes\r\r\n", 12) + std::string(100000, 'x');

// Follows links, as stat does, and the mask 07777 drops the file type bits, so the result compares
// directly with values such as 0644.
mode_t ModeOf(const fs::path& p) {
  struct stat st;
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// The names in a folder, so a leftover temporary file shows up.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before tests compare
  // them with a list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileExists, RegularFilesOnlyWithLinksFollowed) {
  TempDir dir;
  WriteBytes(dir.path() / "file.cpp", "x");
  fs::create_directory(dir.path() / "folder");
  // A relative link target is resolved from the link's own folder, so these links work whatever
  // the current directory is.
  fs::create_symlink("file.cpp", dir.path() / "link");
  fs::create_symlink("missing", dir.path() / "dangling");
  fs::create_symlink("folder", dir.path() / "dirlink");
  WriteBytes(dir.path() / "Привет.cpp", "");
  struct Case {
    std::string name;
    bool exists;
  } const cases[] = {
      {dir.file("file.cpp"), true},   {dir.file("link"), true},
      {dir.file("Привет.cpp"), true}, {dir.file("missing"), false},
      {dir.file("folder"), false},    {dir.file("dangling"), false},
      {dir.file("dirlink"), false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FileExists(c.name), c.exists) << c.name;
}

TEST(ReadWholeFile, GivesTheBytesUnchanged) {
  TempDir dir;
  // The explicit length 10 keeps the null byte and what follows it. The sample mixes CRLF, a lone
  // CR, a lone LF and a byte that is not UTF-8.
  const std::string bytes = std::string("a\0b\r\nc\rd\n\xFF", 10);
  WriteBytes(dir.path() / "f", bytes);
  EXPECT_TRUE(BytesEqual(bytes, platform::ReadWholeFile(dir.file("f"))));
  WriteBytes(dir.path() / "empty", "");
  EXPECT_EQ(platform::ReadWholeFile(dir.file("empty")), "");
}

TEST(ReadWholeFile, FailsWithOpenMessageNamingTheFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  // POSIX lets a folder be opened for reading and fails only at the first read, yet the caller
  // must get the same "could not open" message for it as for a missing file.
  for (const std::string& name : {dir.file("missing.cpp"), dir.file("folder"), std::string()}) {
    try {
      platform::ReadWholeFile(name);
      ADD_FAILURE() << "no error for " << name;
    } catch (const platform::FileError& e) {
      // rfind with position 0 tests only for a prefix, so the system's reason after the colon is
      // left free.
      EXPECT_EQ(std::string(e.what()).rfind("Не удалось открыть файл «" + name + "»: ", 0), 0u)
          << e.what();
    }
  }
}

TEST(WriteWholeFile, CreatesANewFileWithTheUsualPermissions) {
  TempDir dir;
  // The mask is fixed so that the expected mode does not depend on who runs the tests: 0666
  // without 022 is 0644. It belongs to the whole process, so it is put back right after the write.
  const mode_t mask = ::umask(022);
  platform::WriteWholeFile(dir.file("new.cpp"), kNew);
  ::umask(mask);
  EXPECT_TRUE(BytesEqual(kNew, ReadBytes(dir.path() / "new.cpp")));
  EXPECT_EQ(ModeOf(dir.path() / "new.cpp"), 0644u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"new.cpp"});
}

TEST(WriteWholeFile, ReplacesContentAndKeepsPermissions) {
  // 0666 is the telling case: under the common umask 022 a newly created file would get 0644, so
  // the old mode has to be set again explicitly.
  for (const mode_t mode : {0600u, 0640u, 0755u, 0666u}) {
    TempDir dir;
    const fs::path file = dir.path() / "a.cpp";
    WriteBytes(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    platform::WriteWholeFile(file.string(), kNew);
    EXPECT_TRUE(BytesEqual(kNew, ReadBytes(file)));
    EXPECT_EQ(ModeOf(file), mode);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.cpp"});
  }
}

TEST(WriteWholeFile, FollowsSymbolicLinksSoTheLinkStays) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  WriteBytes(dir.path() / "real" / "target.cpp", kOld);
  // A relative link in another folder, and a link to that link.
  fs::create_symlink("real/target.cpp", dir.path() / "link.cpp");
  // This link is absolute while the first is relative, so the write below goes through both kinds
  // in one chain.
  fs::create_symlink(dir.path() / "link.cpp", dir.path() / "link2.cpp");
  fs::create_symlink("real/later.cpp", dir.path() / "dangling.cpp");

  platform::WriteWholeFile(dir.file("link2.cpp"), kNew);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.cpp"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link2.cpp"));
  EXPECT_TRUE(BytesEqual(kNew, ReadBytes(dir.path() / "real" / "target.cpp")));

  // Writing through a link whose target does not exist yet creates the target, here
  // real/later.cpp, and leaves the link a link.
  platform::WriteWholeFile(dir.file("dangling.cpp"), "made");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.cpp"));
  EXPECT_EQ(ReadBytes(dir.path() / "real" / "later.cpp"), "made");
  // Listing the target's folder shows that no temporary file stayed beside the real file.
  EXPECT_EQ(Names(dir.path() / "real"), (std::vector<std::string>{"later.cpp", "target.cpp"}));
}

// Every way a save can fail leaves the old file byte for byte and no temporary file.
TEST(WriteWholeFile, FailureLeavesOldFileAndNoTemporary) {
  enum class Setup { ReadOnlyFile, ReadOnlyFolder, DiskFull, TargetIsFolder };
  struct Case {
    const char* what;
    Setup setup;
  } const cases[] = {
      {"read-only file", Setup::ReadOnlyFile},
      {"read-only folder", Setup::ReadOnlyFolder},
      {"disk full", Setup::DiskFull},
      {"a folder of that name", Setup::TargetIsFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "a.cpp";
    WriteBytes(file, kOld);
    const fs::path target = c.setup == Setup::TargetIsFolder ? dir.path() / "sub" : file;
    if (c.setup == Setup::TargetIsFolder) fs::create_directory(target);
    coretest::ChildOptions options;
    // Root passes permission checks, so the read-only cases would not fail for it. The write
    // therefore runs in a child process without those rights, and the folder is handed over before
    // its modes are tightened.
    options.unprivileged = true;
    coretest::GiveToUnprivileged(dir.path());
    // Renaming over a file needs write permission on the folder only, so a replacing write could
    // succeed here. The test demands that a read-only file is refused all the same.
    if (c.setup == Setup::ReadOnlyFile) {
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    }
    // Without write permission on the folder no temporary file can be created in it. The mode goes
    // back to 0755 after the child ends, before the content is checked.
    if (c.setup == Setup::ReadOnlyFolder) {
      ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    }
    // The limit stops the write of 100012 bytes partway, which stands in for a full disk.
    if (c.setup == Setup::DiskFull) options.fileSizeLimit = 1000;

    const std::string name = target.string();
    // Test failures recorded in a child process do not reach the parent, so the child reports its
    // result as an exit code and the parent does the checking.
    const int code = coretest::RunInChild(
        [&] {
          try {
            platform::WriteWholeFile(name, kNew);
          } catch (const platform::FileError& e) {
            // The message must name the file the user asked for.
            const std::string prefix = "Не удалось создать файл «" + name + "»: ";
            return std::string(e.what()).rfind(prefix, 0) == 0 ? 0 : 2;
          }
          return 1;
        },
        options);
    EXPECT_EQ(code, 0) << "1 = no error, 2 = wrong message";
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(BytesEqual(kOld, ReadBytes(file)));
    std::vector<std::string> expected{"a.cpp"};
    if (c.setup == Setup::TargetIsFolder) expected.push_back("sub");
    EXPECT_EQ(Names(dir.path()), expected);
  }
}

// The message keeps its usual form with nothing between the quotation marks.
TEST(WriteWholeFile, EmptyNameFails) {
  try {
    platform::WriteWholeFile("", "x");
    ADD_FAILURE() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось создать файл «»: ", 0), 0u) << e.what();
  }
}

TEST(CurrentDir, SetAndReadBackAndFailWithTheFolderNamed) {
  // The current directory belongs to the whole process, so it is remembered here and restored at
  // the end, before the temporary folder goes out of scope.
  const std::string before = platform::CurrentDir();
  TempDir dir;
  const std::string target = dir.file("Папка с пробелом");
  fs::create_directory(fs::path(target));

  platform::SetCurrentDir(target);
  // The system reports the directory with links resolved, and the temporary folder may itself be
  // reached through a link, so the expected name is made canonical too.
  EXPECT_EQ(platform::CurrentDir(), fs::canonical(fs::path(target)).string());
  platform::SetCurrentDir("");  // does nothing
  EXPECT_EQ(platform::CurrentDir(), fs::canonical(fs::path(target)).string());

  const std::string missing = dir.file("нет такой");
  try {
    platform::SetCurrentDir(missing);
    ADD_FAILURE() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("«" + missing + "»"), std::string::npos) << e.what();
  }
  // A failed change must leave the previous directory in force.
  EXPECT_EQ(platform::CurrentDir(), fs::canonical(fs::path(target)).string());
  platform::SetCurrentDir(before);
}

}  // namespace
