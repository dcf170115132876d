// Files that are no source: folders, FIFOs, devices, oversized and unreadable files, read without
// hanging.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/config_files.h"
#include "buildtools/source_checks.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "tests/core/child_posix.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Runs `body` in a child that an alarm kills after a few seconds, so a read that
// blocks shows up as a failure instead of a hung test.
int WithinSeconds(const std::function<int()>& body) {
  // The alarm is set in the child and leaves the test process alone. The value of `body` comes
  // back as the child's result; 142 stands for 128 plus SIGALRM, which is 14.
  return coretest::RunInChild(
      [&] {
        ::alarm(10);
        return body();
      },
      {});
}

// 0 when reading `name` throws a FileError whose text starts with the open message
// and contains `reason`; 1 when it reads; 2 for another text.
int RefusedWith(const std::string& name, const std::string& reason, std::uint64_t maxBytes) {
  try {
    platform::ReadWholeFile(name, maxBytes);
    return 1;
  } catch (const platform::FileError& e) {
    const std::string text = e.what();
    // An empty `reason` is found in any text, so a case that passes "" checks the opening words
    // alone.
    return text.starts_with("Не удалось открыть файл «" + name + "»: ") &&
                   text.find(reason) != std::string::npos
               ? 0
               : 2;
  }
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileOrTooLargeWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.cpp");
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so a careless
  // open would run into the alarm.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string big = dir.file("big.cpp");
  WriteBytes(big, "");
  fs::resize_file(big, platform::kMaxReadBytes + 1);  // sparse: costs no disk
  const std::string small = dir.file("small.cpp");
  // One byte over the limit of 100 used in the table; the last check reads the same file with a
  // limit of 101.
  WriteBytes(small, std::string(101, 'x'));
  fs::create_directory(dir.path() / "folder");
  struct Case {
    std::string name;
    std::string reason;
    std::uint64_t maxBytes;
  } const cases[] = {
      {fifo, platform::NotRegularReason(), platform::kMaxReadBytes},
      {"/dev/zero", platform::NotRegularReason(), platform::kMaxReadBytes},
      {"/dev/urandom", platform::NotRegularReason(), platform::kMaxReadBytes},
      {"/dev/null", platform::NotRegularReason(), platform::kMaxReadBytes},
      {dir.file("folder"), "", platform::kMaxReadBytes},
      {big, platform::TooLargeReason(platform::kMaxReadBytes), platform::kMaxReadBytes},
      {small, platform::TooLargeReason(100), 100},
      // A file that claims no size is held to the limit while it is read.
      {"/proc/self/maps", platform::TooLargeReason(10), 10},
  };
  for (const auto& c : cases) {
    // Only a number crosses back from the child, so the message is compared there and the result
    // is reduced to a code.
    EXPECT_EQ(WithinSeconds([&] { return RefusedWith(c.name, c.reason, c.maxBytes); }), 0)
        << c.name << " (1 = read, 2 = other message, 142 = hung)";
  }
  EXPECT_EQ(platform::ReadWholeFile(small, 101).size(), 101u) << "the limit itself is allowed";
}

TEST(ProbeFile, TellsKindAndSizeWithoutOpening) {
  TempDir dir;
  WriteBytes(dir.path() / "f.cpp", "12345");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "folder");
  // The target is relative to the link's own folder. The link is expected to be reported as the
  // regular file it points to.
  fs::create_symlink("f.cpp", dir.path() / "link");
  using Kind = platform::FileProbe::Kind;
  struct Case {
    std::string name;
    Kind kind;
    std::uint64_t size;
  } const cases[] = {
      {dir.file("f.cpp"), Kind::Regular, 5},
      {dir.file("link"), Kind::Regular, 5},
      {dir.file("pipe"), Kind::Other, 0},
      {"/dev/zero", Kind::Other, 0},
      {dir.file("folder"), Kind::Directory, 0},
      {dir.file("missing"), Kind::Missing, 0},
      {"", Kind::Missing, 0},
  };
  for (const auto& c : cases) {
    // The comparison runs inside the child, so a probe that opened the FIFO and blocked would end
    // as a failed case.
    const int code = WithinSeconds([&] {
      const platform::FileProbe probe = platform::ProbeFile(c.name);
      return probe.kind == c.kind && probe.size == c.size ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << c.name;
  }
}

TEST(SourceChecks, RefuseBadFilesInRussianAndGuardFilesNeverLoaded) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.cpp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string big = dir.file("big.cpp");
  WriteBytes(big, "");
  // 3 << 30 is 3221225472 bytes, or 3072 MB, the figure expected in the message below. The 64-bit
  // type is needed because the value does not fit a 32-bit int.
  fs::resize_file(big, std::uint64_t{3} << 30);
  fs::create_directory(dir.path() / "folder.cpp");
  struct Case {
    std::string name;
    const char* message;  // part of the message
  } const cases[] = {
      {dir.file("folder.cpp"), "это папка, а не файл"},
      {fifo, "не обычный файл"},
      {"/dev/zero", "не обычный файл"},
      {big, "слишком большой (3072 МБ). Открыть можно файл не больше 256 МБ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The exception is caught by hand so that its text can be checked for both the file name and
    // the reason. ADD_FAILURE does not throw, so the remaining cases still run.
    try {
      CheckBeforeLoading(c.name);
      ADD_FAILURE() << "not refused";
    } catch (const platform::FileError& e) {
      EXPECT_NE(std::string(e.what()).find("«" + c.name + "»"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A missing file is not refused at this stage.
  EXPECT_NO_THROW(CheckBeforeLoading(dir.file("missing.cpp")));
  WriteBytes(dir.path() / "ok.cpp", "int x;\r\n");
  EXPECT_NO_THROW(CheckBeforeLoading(dir.file("ok.cpp")));

  // A file that failed to load is not written until it is chosen again.
  const std::string unread = dir.file("ok.cpp");
  // The mark is kept by file name between calls: NoteLoadFailed sets it, CheckMayOverwrite
  // consults it and NoteMayOverwrite lifts it.
  NoteLoadFailed(unread);
  EXPECT_THROW(CheckMayOverwrite(unread), platform::FileError);
  // No NoteLoadFailed call was made for this file: the refusal by CheckBeforeLoading in the loop
  // was enough to mark it.
  EXPECT_THROW(CheckMayOverwrite(big), platform::FileError) << "refused at the check above";
  NoteMayOverwrite(unread);
  EXPECT_NO_THROW(CheckMayOverwrite(unread));
  // A missing file has nothing to lose.
  NoteLoadFailed(dir.file("missing.cpp"));
  EXPECT_NO_THROW(CheckMayOverwrite(dir.file("missing.cpp")));
  NoteLoadFailed(unread);
  // The mark is still set when the file is deleted, so the check must also look at whether the
  // file exists now.
  fs::remove(unread);
  EXPECT_NO_THROW(CheckMayOverwrite(unread)) << "deleted meanwhile";
  // Lifts the mark that the refusal left on this file, so it does not outlive the test.
  NoteMayOverwrite(big);
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheSaveLeftoversOfThatFile) {
  TempDir dir;
  // A leftover is named with a dot, the file's name, eight hex digits and ".tmp". "notmine!" also
  // has eight characters but they are not hex digits, and ".b.cpp" belongs to another file, so
  // both must stay.
  for (const char* name :
       {"a.cpp", ".a.cpp.0123abcd.tmp", ".a.cpp.notmine!.tmp", ".b.cpp.0123abcd.tmp"})
    WriteBytes(dir.path() / name, "x");
  fs::create_symlink("a.cpp", dir.path() / "link.cpp");
  platform::RemoveStaleTemporaries(dir.file("link.cpp"));  // a link's target is the one saved
  EXPECT_FALSE(fs::exists(dir.path() / ".a.cpp.0123abcd.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / ".a.cpp.notmine!.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / ".b.cpp.0123abcd.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / "a.cpp"));
}

TEST(SettingsFiles, OversizedOnesAreRefusedBeforeTheyAreRead) {
  TempDir dir;
  for (const char* name : {"key_ccpp.ini", "gcc.ini"}) {
    WriteBytes(dir.path() / name, "");
    // One byte over the limit. The file is extended without writing data, so the test stays quick
    // whatever the limit is.
    fs::resize_file(dir.path() / name, platform::kMaxSettingsBytes + 1);
  }
  const std::string reason = platform::TooLargeReason(platform::kMaxSettingsBytes);
  try {
    ReadKeywordFile(dir.file("key_ccpp.ini"));
    ADD_FAILURE() << "read";
  } catch (const platform::FileError& e) {
    EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
  }
  // The constructor itself does the refusing, so no IniFile object exists after a failure.
  EXPECT_THROW(platform::IniFile ini(dir.file("gcc.ini")), platform::FileError);
  // 100,000 entries are far within the limit.
  std::string many;
  // The numbers make each keyword different, so the entry count below holds even if duplicates
  // were merged. The text comes to 1388890 bytes: 9 fixed bytes per line plus 488890 digits.
  for (int i = 0; i < 100000; ++i) many += "keyword" + std::to_string(i) + "\r\n";
  WriteBytes(dir.path() / "key_ccpp.ini", many);
  EXPECT_EQ(ReadKeywordFile(dir.file("key_ccpp.ini")).entries.size(), 100000u);
}

}  // namespace
