// Configuration files that exist but cannot be read or written (permissions apply only to
// non-root).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/app_state.h"
#include "app/config_files.h"
#include "tests/core/child_posix.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Checks that denied reads and writes of the two configuration files surface as FileError, leave
// no INI object in AppState and leave the files unchanged. The parent prepares the permissions for
// each case, a child without root rights makes the call and reports through its exit code, and the
// parent then restores the permissions and compares the contents.
TEST(ConfigFilesDenied, ErrorsReachTheCallerAndTheIniObjectIsReleased) {
  testsupport::TempDir dir;
  const std::string programDir = dir.path().string() + "/";
  const std::string before = "[System]\r\nDirGCC=old\r\nactiv_compil=2\r\n";
  WriteBytes(dir.path() / "gcc.ini", before);
  WriteBytes(dir.path() / "key_ccpp.ini", "for\r\n");
  // This must come before the cases: the child then owns the files, so the owner digits of the
  // modes below are the ones that apply to it.
  coretest::GiveToUnprivileged(dir.path());

  struct Case {
    const char* what;
    // 0200 lets the owner write but not read, and 0555 on the folder forbids creating or renaming
    // entries in it. A gcc.ini with 0444 must be refused even though its folder is writable.
    mode_t gccMode, keyMode, dirMode;
    std::function<void()> call;
  } const cases[] = {
      {"unreadable gcc.ini", 0200, 0644, 0755, [] { LoadCompilerSettings(); }},
      {"read-only folder", 0644, 0644, 0555, [] { SaveCompilerSettings("new", 3); }},
      {"read-only gcc.ini", 0444, 0644, 0755, [] { SaveCompilerSettings("new", 3); }},
      {"unreadable key_ccpp.ini", 0644, 0200, 0755,
       [] {
         testsupport::FakeEditor editor;
         LoadKeywordList(editor);
       }},
      {"key_ccpp.ini in a read-only folder", 0644, 0644, 0555,
       [] { WriteKeywordFile(KeywordFilePath(), {"x"}, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod((dir.path() / "gcc.ini").c_str(), c.gccMode), 0);
    ASSERT_EQ(::chmod((dir.path() / "key_ccpp.ini").c_str(), c.keyMode), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.dirMode), 0);
    const int code = coretest::RunInChild(
        [&] {
          // The fork gave the child its own copy of AppState, so these changes do not reach the
          // parent or the next case.
          AppState.ProgramDir = programDir;
          AppState.ExePath = programDir + "velmor";
          AppState.PathDelim = "/";
          try {
            c.call();
          } catch (const platform::FileError&) {
            return AppState.SettingsIni == nullptr ? 0 : 3;
          }
          return 1;
        },
        {.unprivileged = true});
    EXPECT_EQ(code, 0) << "1 = no error, 3 = INI object kept";
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir.path() / "gcc.ini").c_str(), 0644);
    ::chmod((dir.path() / "key_ccpp.ini").c_str(), 0644);
    // A failed save must not leave a shortened or half-written file, so the old bytes are expected
    // in full.
    EXPECT_TRUE(testsupport::BytesEqual(before, ReadBytes(dir.path() / "gcc.ini")));
    EXPECT_EQ(ReadBytes(dir.path() / "key_ccpp.ini"), "for\r\n");
  }
}

}  // namespace
