// The compile and run commands of the main window, with a child process that records what it is
// asked.
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <optional>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "platform/os_values.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/recording_tools.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Log = std::vector<std::string>;

// Starts the main window on a source file and puts recorders in place of the real tools and child
// processes. Both recorders write to the one processLog_, so a test can compare the order of
// compiler steps ("tool ...") and program starts ("set ...", "start") in a single list.
class BuildCommandsTest : public testsupport::MainWindowTest {
 protected:
  // The file must be on disk before Start, which opens it. The recorders go in afterwards, as they
  // need the running window.
  TForm1& StartWith(const std::string& name, const std::string& text) {
    file_ = InSources(name);
    WriteBytes(std::filesystem::u8path(file_), text);
    TForm1& form = Start({file_});
    RecordProcesses();
    form.SetToolRunnerForTesting(&tools_);
    // Moves away from the source folder, so a later check that the current directory is that
    // folder proves the command itself changed it.
    std::filesystem::current_path("/");
    return form;
  }
  // A program of that name in the source folder, as a build leaves it.
  void WriteProgram(const std::string& name) {
    const auto path = std::filesystem::u8path(InSources(name));
    // The content is filler: starts are only recorded, so the file just has to exist under the
    // right name.
    WriteBytes(path, "MZ program");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // Expected names are built from the platform's own suffix and prefix, so the same checks hold on
  // each system.
  std::string Exe(const std::string& stem) const { return stem + os_.exeSuffix; }
  std::string Run(const std::string& stem) const { return os_.programPrefix + Exe(stem); }

  const platform::OsValues& os_ = platform::NativeValues();
  std::string file_;
  // Shares the base class's log, which is constructed before this member and so can be pointed to
  // here.
  testsupport::RecordingTools tools_{&processLog_};
};

TEST_F(BuildCommandsTest, CompileSavesThenRunsTheToolsOneAfterAnother) {
  TForm1& form = StartWith("prog.cpp", "int main(){}\r\n");
  // The new text has no line end, yet the saved file is expected to finish with CR LF: saving adds
  // it.
  form.SynEdit1->SetWholeText("int main(){return 0;}");
  // Adds the upx step. The strip step needs no setting here, as its box, CheckBox1, starts out
  // checked.
  form.CheckBox2->setChecked(true);
  form.Action(QStringLiteral("MenuItem39"))->trigger();
  EXPECT_EQ(processLog_, (Log{"tool g++ -Wall -Wextra prog.cpp -o " + Exe("prog"),
                              "tool strip " + Exe("prog"), "tool upx " + Exe("prog")}));
  EXPECT_EQ(form.StatusBarText().toStdString(), "Готово.") << "the result, not the command line";
  EXPECT_TRUE(BytesEqual("int main(){return 0;}\r\n", ReadBytes(std::filesystem::u8path(file_))));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::u8path(SourceFolder()));
  EXPECT_FALSE(form.SynEdit1->isModified());
}

TEST_F(BuildCommandsTest, CompileUsesTheCheckedKindNotTheExtension) {
  TForm1& form = StartWith("prog.c", "x\r\n");
  form.RadioButton2->setChecked(true);
  form.CheckBox1->setChecked(false);
  form.SpeedButton1Click();
  // The program name is the file name less the length of the checked kind's extension, not of its
  // own: "prog.c" has 6 characters, ".cpp" takes 4, which leaves "pr".
  EXPECT_EQ(processLog_, (Log{"tool g++ -Wall -Wextra prog.c -o " + Exe("pr")}));
}

TEST_F(BuildCommandsTest, HeaderKindDoesNothingAtAll) {
  TForm1& form = StartWith("a.h", "x\r\n");
  // An unsaved edit makes a save visible: the file must still hold "x" at the end, so the commands
  // stop before saving.
  form.SynEdit1->SetWholeText("changed");
  form.SpeedButton1Click();
  form.SpeedButton8Click();
  form.SpeedButton11Click();
  form.SpeedButton2Click();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_TRUE(form.StatusBarText().isEmpty());
  EXPECT_TRUE(BytesEqual("x\r\n", ReadBytes(std::filesystem::u8path(file_))));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(InSources(os_.compileRunBatName))));
  EXPECT_TRUE(ui_.errorReports.empty());
}

TEST_F(BuildCommandsTest, DirectCommandsDiscardTheirErrors) {
  // A source folder that is gone: the compile and run commands stop silently.
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  // Only the path is redirected, after a normal start, so the window has its text but the commands
  // find no folder to work in.
  AppState.CurrentFile = InSources("нет такой/prog.cpp");
  form.SpeedButton1Click();
  form.SpeedButton2Click();
  EXPECT_TRUE(ui_.errorReports.empty());
  EXPECT_TRUE(processLog_.empty());
}

TEST_F(BuildCommandsTest, DirectCommandsStillReportThatNoConsoleCanBeShown) {
  StartWith("prog.cpp", "x\r\n");
  // A failed build makes no program, so one is put there for the run command to find; without it
  // the run would end with a status bar message.
  WriteProgram(Exe("prog"));
  // The key must equal the whole command line, or the recorder's answer does not apply.
  tools_.answers["g++ -Wall -Wextra prog.cpp -o " + Exe("prog")].cannotStart = true;
  form_->Action(QStringLiteral("MenuItem39"))->trigger();  // shown in the panel, no report
  EXPECT_TRUE(ui_.errorReports.empty());

  RecordProcesses().noConsole = true;
  ui_.staleAnswer = StaleProgramChoice::RunOld;  // the build failed: the old program is asked for
  form_->Action(QStringLiteral("MenuItem41"))->trigger();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("no terminal emulator.")));
}

TEST_F(BuildCommandsTest, RunShowsAndStartsTheProgramWithoutWaiting) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  WriteProgram(Exe("prog.c"));
  form.RadioButton1->setChecked(true);
  form.Action(QStringLiteral("MenuItem11"))->trigger();
  // With the .c kind checked only 2 characters are cut, so "prog.cpp" gives "prog.c". No "tool"
  // entry appears: this command does not build.
  EXPECT_EQ(processLog_, (Log{"set " + Run("prog.c"), "start"}));
  EXPECT_EQ(form.StatusBarText().toStdString(), Exe("prog.c"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::u8path(SourceFolder()));
}

TEST_F(BuildCommandsTest, RunWithoutAProgramSaysSoInTheStatusBar) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  form.Action(QStringLiteral("MenuItem41"))->trigger();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_EQ(form.StatusBarText().toStdString(),
            "Программа «" + Exe("prog") + "» не найдена. Сначала скомпилируйте её (F9).");
}

TEST_F(BuildCommandsTest, CompileAndRunRunsOnlyAfterASuccessfulBuild) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  WriteProgram(Exe("prog"));  // left over from an earlier build
  // The exit code 1 ends the chain: neither strip nor the start follows, although an old program
  // is there to run.
  tools_.answers["g++ -Wall -Wextra prog.cpp -o " + Exe("prog")] = {"prog.cpp:1:1: error: x\n", 1};
  form.SpeedButton7->click();
  EXPECT_EQ(processLog_, (Log{"tool g++ -Wall -Wextra prog.cpp -o " + Exe("prog")}));

  // Both are cleared, so the second log stands alone and the same command line now succeeds.
  processLog_.clear();
  tools_.answers.clear();
  form.SpeedButton7->click();
  EXPECT_EQ(processLog_, (Log{"tool g++ -Wall -Wextra prog.cpp -o " + Exe("prog"),
                              "tool strip " + Exe("prog"), "set " + Run("prog"), "start"}));
}

TEST_F(BuildCommandsTest, ScriptCommandsWriteTheScriptAndStartIt) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  form.Action(QStringLiteral("MenuItem40"))->trigger();
  form.Action(QStringLiteral("MenuItem56"))->trigger();
  // Each script command logs two entries, the second being the start. The size is asserted first
  // because the indexing below is unchecked.
  ASSERT_EQ(processLog_.size(), 4u);
  EXPECT_EQ(processLog_[1], "start");
  EXPECT_EQ(processLog_[3], "start");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(InSources(os_.compileRunBatName))));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(InSources(os_.runBatName))));
  EXPECT_TRUE(form.StatusBarText().isEmpty());
}

TEST_F(BuildCommandsTest, ScriptCommandErrorsReachTheErrorReportAndStartNothing) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  // The same missing folder that the direct commands pass over in silence gives one report for
  // each script command.
  AppState.CurrentFile = InSources("нет такой/prog.cpp");
  form.Action(QStringLiteral("MenuItem40"))->trigger();
  form.SpeedButton11->click();
  EXPECT_EQ(ui_.errorReports.size(), 2u);
  EXPECT_TRUE(processLog_.empty());
}

}  // namespace

// A close request that arrives while the tools run (the window keeps handling
// events then) waits for the build: the window stays.
TEST_F(BuildCommandsTest, TheWindowIsNotClosedUnderARunningBuild) {
  TForm1& form = StartWith("prog.cpp", "x\r\n");
  // The compiler asks the window to close while it runs, on the window's thread.
  struct ClosingCompiler : platform::ToolRunner {
    TForm1* form = nullptr;
    // Empty until the close request has been answered, which tells "never asked" from "refused".
    std::optional<bool> closed;
    int Run(const platform::Command&, const std::function<void(std::string_view)>&) override {
      // The call is queued to the window's thread and blocks until it has run there. It would
      // deadlock if tools ran on that same thread, or if the window handled no events during a
      // build.
      QMetaObject::invokeMethod(
          form, [this] { closed = form->close(); }, Qt::BlockingQueuedConnection);
      // Success lets the build go on to strip, which asks again; the last answer is the one kept.
      return 0;
    }
  } compiler;
  compiler.form = &form;
  form.SetToolRunnerForTesting(&compiler);
  form.Action(QStringLiteral("MenuItem39"))->trigger();
  ASSERT_TRUE(compiler.closed.has_value());
  EXPECT_FALSE(*compiler.closed);
  EXPECT_TRUE(form.close());  // and closes once the build has ended
}
