// A read-only program folder, as a pupil meets it under a lab's install: the user's own copies
// take the saves (run as an unprivileged user, since permissions do not bind root).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/app_state.h"
#include "app/config_files.h"
#include "platform/write_probe.h"
#include "tests/core/child_posix.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(SettingsPlacesDenied, TheWriteProbe) {
  testsupport::TempDir dir;
  const auto& root = dir.path();
  std::filesystem::create_directories(root / "rw");
  std::filesystem::create_directories(root / "ro");
  std::filesystem::create_directories(root / "rw" / "folder.ini");
  WriteBytes(root / "rw" / "locked.ini", "x");
  WriteBytes(root / "rw" / "open.ini", "x");
  WriteBytes(root / "ro" / "open.ini", "x");
  // Done once the tree is complete and before the modes are set, so the refusals below come from
  // those modes.
  coretest::GiveToUnprivileged(root);
  ASSERT_EQ(::chmod((root / "rw" / "locked.ini").c_str(), 0444), 0);
  // Without write permission on the folder no entry can be created or removed in it, while its
  // files can still be read.
  ASSERT_EQ(::chmod((root / "ro").c_str(), 0555), 0);

  // ro/open.ini was not made read-only itself, yet it counts as not writable because its folder
  // is. A folder bearing the file's name and a missing parent folder give false too.
  struct Case {
    const char* name;
    bool writable;
  } const cases[] = {
      {"rw/new.ini", true},   {"rw/open.ini", true},        {"rw/locked.ini", false},
      {"ro/new.ini", false},  {"ro/open.ini", false},       {"rw/folder.ini", false},
      {"gone/new.ini", false},
  };
  for (const Case& c : cases) {
    const std::string name = dir.file(c.name);
    // The child's exit code carries the answer, 1 for yes and 0 for no; another code, such as one
    // for a failure, matches neither.
    const int code = coretest::RunInChild(
        [&] { return platform::CanWriteFile(name) ? 1 : 0; }, {.unprivileged = true});
    EXPECT_EQ(code, c.writable ? 1 : 0) << c.name;
  }
  // Probing an existing file must not empty or change it.
  EXPECT_EQ(ReadBytes(root / "rw" / "open.ini"), "x");
  // The three entries are folder.ini, locked.ini and open.ini; new.ini was probed as well and must
  // not remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "rw"),
                          std::filesystem::directory_iterator()),
            3) << "the probe leaves no file behind";
  ::chmod((root / "ro").c_str(), 0755);
}

TEST(SettingsPlacesDenied, AReadOnlyProgramFolderSendsSavesToTheUsersCopies) {
  testsupport::TempDir dir;
  const auto program = dir.path() / "Program Files" / "Velmor";
  const auto user = dir.path() / "home" / ".config" / "Velmor";  // made by the first save
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(dir.path() / "home");
  const std::string adminIni = "[System]\r\nDirGCC=/opt/mingw\r\nactiv_compil=3\r\n";
  WriteBytes(program / "gcc.ini", adminIni);
  WriteBytes(program / "key_ccpp.ini", "admin\r\n");
  coretest::GiveToUnprivileged(dir.path());
  ASSERT_EQ(::chmod(program.c_str(), 0555), 0);

  // A failed expectation inside the child would not reach this process, so each step returns a
  // number of its own. AppState is set in the child only and needs no reset here.
  const int code = coretest::RunInChild(
      [&] {
        AppState.ProgramDir = program.string() + "/";
        AppState.ExePath = AppState.ProgramDir + "velmor";
        AppState.PathDelim = "/";
        AppState.UserConfigDir = user.string() + "/";
        // The administrator's file gives every pupil the compiler folder.
        LoadCompilerSettings();
        if (AppState.CompilerDir != "/opt/mingw" || AppState.CompilerMode != 3) return 10;
        // The path is asked for before the first save, so it must already name the user's file
        // although that does not exist yet.
        if (CompilerSettingsSavePath() != user.string() + "/gcc.ini") return 11;
        if (SaveCompilerSettings("/home/pupil/mingw", 3) != user.string() + "/gcc.ini") return 12;
        // Cleared so that the check below can't pass on a value left from before; the load has to
        // fetch it from the user's new copy.
        AppState.CompilerDir.clear();
        LoadCompilerSettings();
        if (AppState.CompilerDir != "/home/pupil/mingw") return 13;

        testsupport::FakeEditor editor;
        LoadKeywordList(editor);
        if (editor.completion != std::vector<std::string>{"admin"}) return 20;
        if (SaveKeywordList({"admin", "mine"}, false) != user.string() + "/key_ccpp.ini") return 21;
        // The list held only "admin" until now, so finding "mine" proves that the saved copy was
        // read and not the administrator's file.
        LoadKeywordList(editor);
        if (editor.completion != std::vector<std::string>{"admin", "mine"}) return 22;
        return 0;
      },
      {.unprivileged = true});
  EXPECT_EQ(code, 0) << "1x: gcc.ini, 2x: key_ccpp.ini, 100: a FileError";
  ::chmod(program.c_str(), 0755);
  // The administrator's files must be the same byte for byte after both saves.
  EXPECT_EQ(ReadBytes(program / "gcc.ini"), adminIni);
  EXPECT_EQ(ReadBytes(program / "key_ccpp.ini"), "admin\r\n");
  EXPECT_EQ(ReadBytes(user / "key_ccpp.ini"), "admin\r\nmine\r\n");
  // Only this entry is looked for, since the saved file holds other lines too.
  EXPECT_NE(ReadBytes(user / "gcc.ini").find("DirGCC=/home/pupil/mingw"), std::string::npos);
}

}  // namespace
