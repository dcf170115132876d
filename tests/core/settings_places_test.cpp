// Choosing between the program's folder and the user's own copies of gcc.ini, key_ccpp.ini and first.cpp.
#include "app/settings_places.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/config_files.h"
#include "platform/write_probe.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(SettingsPlaces, TheDecision) {
  const std::string prog = "/opt/velmor/gcc.ini";
  const std::string user = "/home/u/.config/Velmor/gcc.ini";
  // The expected values are read, write and perUser. Reading and writing part ways only in the
  // third row: the first save goes to the user's file, which then exists, so the next choice is
  // the fourth row and both use that copy.
  struct Case {
    const char* what;
    std::string userFile;
    bool programWritable, userFileExists;
    SettingsPlace expected;
  } const cases[] = {
      {"portable folder: beside the program", user, true, false, {prog, prog, false}},
      {"portable folder: a user copy changes nothing", user, true, true, {prog, prog, false}},
      {"read-only folder, no user copy yet: the administrator's file is read, the save is the user's",
       user, false, false, {prog, user, true}},
      {"read-only folder with a user copy: the user's copy both ways", user, false, true,
       {user, user, true}},
      {"no user folder known: beside the program as before", "", false, false,
       {prog, prog, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsPlace place =
        ChooseSettingsPlace({prog, c.userFile, c.programWritable, c.userFileExists});
    EXPECT_EQ(place.read, c.expected.read);
    EXPECT_EQ(place.write, c.expected.write);
    EXPECT_EQ(place.perUser, c.expected.perUser);
  }
}

// A writable program folder: the files beside the program are read and written
// exactly as before, whatever the user's folder holds.
TEST(SettingsPlaces, AWritableProgramFolderIgnoresTheUsersCopies) {
  TempDir program("velmor program"), user("velmor user");
  // The names below are built by plain concatenation, so the folder must end with a delimiter.
  // Taking PathDelim from that last character keeps the test free of a fixed slash or backslash.
  AppState.ProgramDir = program.file("");  // ends with the system's delimiter
  AppState.PathDelim = AppState.ProgramDir.substr(AppState.ProgramDir.size() - 1);
  AppState.ExePath = AppState.ProgramDir + "velmor";
  AppState.UserConfigDir = user.file("Velmor") + AppState.PathDelim;
  std::filesystem::create_directories(user.path() / "Velmor");
  // The two folders differ in every value, so whatever gets loaded shows which file it came from.
  WriteBytes(user.path() / "Velmor" / "gcc.ini", "[System]\r\nDirGCC=user\r\nactiv_compil=3\r\n");
  WriteBytes(user.path() / "Velmor" / "key_ccpp.ini", "user\r\n");
  WriteBytes(program.path() / "gcc.ini", "[System]\r\nDirGCC=admin\r\nactiv_compil=2\r\n");
  WriteBytes(program.path() / "key_ccpp.ini", "admin\r\n");

  // The rest of the test rests on this: if the folder were not writable, the user's copies would
  // rightly be chosen.
  EXPECT_TRUE(platform::CanWriteFile(AppState.ProgramDir + "gcc.ini"));
  LoadCompilerSettings();
  EXPECT_EQ(AppState.CompilerDir, "admin");
  testsupport::FakeEditor editor;
  LoadKeywordList(editor);
  EXPECT_EQ(editor.completion, std::vector<std::string>{"admin"});
  // The save functions return the path they wrote to, which shows the chosen place directly.
  EXPECT_EQ(SaveCompilerSettings("new", 3), AppState.ProgramDir + "gcc.ini");
  EXPECT_EQ(SaveKeywordList({"k"}, false), AppState.ProgramDir + "key_ccpp.ini");
  EXPECT_EQ(ReadBytes(program.path() / "key_ccpp.ini"), "k\r\n");
  // The user's list must keep its old bytes, as a save goes to one place and not to both.
  EXPECT_EQ(ReadBytes(user.path() / "Velmor" / "key_ccpp.ini"), "user\r\n");

  // AppState is shared by all tests of the process, so the paths into the temporary folders and
  // the loaded values are cleared again.
  AppState.UserConfigDir.clear();
  AppState.PathDelim.clear();
  AppState.ProgramDir.clear();
  AppState.ExePath.clear();
  AppState.CompilerDir.clear();
  AppState.CompilerMode = 0;
}

}  // namespace
