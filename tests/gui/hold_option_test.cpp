// The run menu's "Ждать клавишу после завершения программы": on by default, stored per user, only
// for the run command.
#include "forms/services/hold_option.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>

#include "forms/main_window/unit1.h"
#include "platform/os_values.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/recording_tools.h"

namespace {

using Log = std::vector<std::string>;

class HoldOptionTest : public testsupport::MainWindowTest {
 protected:
  HoldOptionTest() {
    // The user's configuration folder is the test's own.
    saved_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().string().c_str());
  }
  ~HoldOptionTest() override { qputenv("XDG_CONFIG_HOME", saved_); }

  TForm1& StartWithProgram() {
    const std::string file = InSources("prog.cpp");
    testsupport::WriteBytes(std::filesystem::u8path(file), "int main(){}\r\n");
    TForm1& form = Start({file});
    recorder_ = &RecordProcesses();
    // A program left by an earlier build, and stand-in tools for compile-and-run's build.
    const auto program = std::filesystem::u8path(InSources("prog" + os_.exeSuffix));
    testsupport::WriteBytes(program, "MZ program");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    form.SetToolRunnerForTesting(&tools_);
    return form;
  }

  testsupport::TempDir config_{"velmor-config"};
  QByteArray saved_;
  testsupport::RecordingProcess* recorder_ = nullptr;
  testsupport::RecordingTools tools_{&processLog_};
  const platform::OsValues& os_ = platform::NativeValues();
};

TEST_F(HoldOptionTest, OnByDefaultForEveryWayToRunAndStoredInTheUsersFolder) {
  TForm1& form = StartWithProgram();
  QAction* item = form.Action(QStringLiteral("MenuItemHoldAfterRun"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Ждать клавишу после завершения программы"));
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  auto* runMenu = form.findChild<QMenu*>(QStringLiteral("MenuItem16"));
  ASSERT_NE(runMenu, nullptr);
  EXPECT_TRUE(runMenu->actions().contains(item));
  EXPECT_TRUE(UserOptionsFile().startsWith(QString::fromStdString(config_.path().string())));

  const std::string run = os_.programPrefix + "prog" + os_.exeSuffix;
  // F5's menu item, the toolbar button, and compile-and-run all hold.
  form.Action(QStringLiteral("MenuItem41"))->trigger();
  EXPECT_EQ(processLog_, (Log{"set " + run, "start"}));
  EXPECT_TRUE(recorder_->lastHold);
  recorder_->lastHold = false;
  form.SpeedButton2->click();
  EXPECT_TRUE(recorder_->lastHold);
  recorder_->lastHold = false;
  form.SpeedButton7Click();
  EXPECT_EQ(processLog_.back(), "start");
  EXPECT_EQ(processLog_[processLog_.size() - 2], "set " + run);
  EXPECT_TRUE(recorder_->lastHold);

  // The scripts keep their own pause.
  form.SpeedButton11Click();
  EXPECT_FALSE(recorder_->lastHold);

  // Off: exactly the run without a hold, and remembered in the user's settings file.
  item->setChecked(false);
  EXPECT_FALSE(HoldAfterRunOption());
  EXPECT_TRUE(QFile::exists(UserOptionsFile()));
  processLog_.clear();
  form.Action(QStringLiteral("MenuItem41"))->trigger();
  EXPECT_EQ(processLog_, (Log{"set " + run, "start"}));
  EXPECT_FALSE(recorder_->lastHold);
}

TEST_F(HoldOptionTest, AStoredOffIsShownByTheNextWindow) {
  SetHoldAfterRunOption(false);
  TForm1& form = StartWithProgram();
  EXPECT_FALSE(form.Action(QStringLiteral("MenuItemHoldAfterRun"))->isChecked());
  form.SpeedButton2Click();
  EXPECT_FALSE(recorder_->lastHold);
}

}  // namespace
