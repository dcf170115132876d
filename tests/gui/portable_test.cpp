// A portable copy (the marker beside the program) keeps what it remembers beside itself; an
// installed one, or a portable one whose folder cannot be written, in the user's own folders.
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <filesystem>

#include "app/app_state.h"
#include "forms/main_window/unit1.h"
#include "forms/services/hold_option.h"
#include "forms/services/recent_files.h"
#include "forms/services/recovery_keeper.h"
#include "forms/services/user_places.h"
#include "forms/windows/window_refs.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteBytes;

class PortableTest : public testsupport::MainWindowTest {
 protected:
  ~PortableTest() override {
    if (locked_) ::chmod(ProgramFolder().c_str(), 0755);
  }
  QString Q(const std::string& utf8) const { return QString::fromUtf8(utf8.c_str()); }
  bool locked_ = false;
};

TEST_F(PortableTest, AMarkedCopyKeepsOptionsRecentFilesAndRecoveryCopiesBesideItself) {
  WriteBytes(fs::u8path(InProgram("portable.txt")), "portable\r\n");
  Start();
  const QString beside = Q(InProgram("Данные Velmor"));
  EXPECT_EQ(AppState.UserConfigDir, InProgram("Данные Velmor") + "/");
  EXPECT_TRUE(UserOptionsFile().startsWith(beside + "/")) << UserOptionsFile().toStdString();
  EXPECT_TRUE(RecentFiles::DefaultSettingsFile().startsWith(beside + "/"));
  EXPECT_TRUE(RecoveryKeeper::Folder().startsWith(beside + "/"));
  SetHoldAfterRunOption(false);
  EXPECT_TRUE(fs::exists(fs::u8path(InProgram("Данные Velmor/options.ini"))));
  EXPECT_FALSE(fs::exists(config_.path() / "Velmor" / "options.ini"));
}

TEST_F(PortableTest, WithoutTheMarkerOrAWritableFolderTheUsersOwnFoldersAreUsed) {
  Start();
  EXPECT_TRUE(UserOptionsFile().startsWith(Q(config_.file("")))) << UserOptionsFile().toStdString();
  EXPECT_FALSE(fs::exists(fs::u8path(InProgram("Данные Velmor"))));
  DestroyApplicationWindows();

  // A marked copy whose folder takes no new folder: as an ordinary user a read-only folder;
  // root, whom modes do not bind, meets a file where the folder would go.
  WriteBytes(fs::u8path(InProgram("portable.txt")), "portable\r\n");
  if (::geteuid() == 0) {
    WriteBytes(fs::u8path(InProgram("Данные Velmor")), "not a folder");
  } else {
    ASSERT_EQ(::chmod(ProgramFolder().c_str(), 0555), 0);
    locked_ = true;
  }
  // Another program path: the answer is found again for it.
  const std::string copy = InProgram("velmor-copy");
  CreateApplicationWindows(copy, {});
  EXPECT_TRUE(UserOptionsFile().startsWith(Q(config_.file("")))) << UserOptionsFile().toStdString();
  EXPECT_TRUE(RecoveryKeeper::Folder().startsWith(Q(program_.file("user-data"))))
      << RecoveryKeeper::Folder().toStdString();
}

}  // namespace
