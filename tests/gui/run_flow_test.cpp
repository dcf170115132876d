// The run flow of the main window: a program older than its text, a program that still runs, and
// a build that can always be stopped without the keys typed meanwhile reaching the text.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/services/background_build.h"
#include "platform/os_values.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/recording_tools.h"
#include "tests/support/process_probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteBytes;
using Log = std::vector<std::string>;

class RunFlowTest : public testsupport::MainWindowTest {
 public:
  ~RunFlowTest() override {
    if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
  }

  TForm1& StartWith(const std::string& text) {
    file_ = InSources("prog.cpp");
    WriteBytes(fs::u8path(file_), text);
    TForm1& form = Start({file_});
    recording_ = &RecordProcesses();
    form.SetToolRunnerForTesting(&tools_);
    form.CheckBox1->setChecked(false);  // no strip: one tool a build
    return form;
  }
  // A program beside the source, as a build leaves it, written `age` before the source.
  void WriteProgram(std::chrono::seconds age = std::chrono::seconds(-10)) {
    const fs::path program = fs::u8path(InSources(Exe()));
    WriteBytes(program, "MZ program");
    fs::permissions(program, fs::perms::owner_all);
    fs::last_write_time(program, fs::last_write_time(fs::u8path(file_)) - age);
  }
  std::string Exe() const { return "prog" + os_.exeSuffix; }
  std::string Compile() const { return "tool g++ -Wall -Wextra prog.cpp -o " + Exe(); }
  std::string Set() const { return "set " + os_.programPrefix + Exe(); }
  void FailNextBuild() {
    tools_.answers["g++ -Wall -Wextra prog.cpp -o " + Exe()] = {"prog.cpp:1:1: error: x\n", 1};
  }
  void Press(QKeySequence keys) {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    form_->SynEdit1->setFocus();
    QTest::keyClick(form_->SynEdit1, keys[0].key(), keys[0].keyboardModifiers());
  }

  // Real stand-in tools on the search path: `g++` as given (a shell script body).
  void UseRealTools(const std::string& compiler) {
    const fs::path bin = fs::u8path(program_.file("bin"));
    fs::create_directories(bin);
    WriteBytes(bin / "g++", "#!/bin/sh\n" + compiler);
    fs::permissions(bin / "g++", fs::perms::owner_all);
    savedPath_ = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + *savedPath_).c_str(), 1);
    form_->SetToolRunnerForTesting(nullptr);
  }

  const platform::OsValues& os_ = platform::NativeValues();
  std::string file_;
  testsupport::RecordingTools tools_{&processLog_};
  testsupport::RecordingProcess* recording_ = nullptr;
  std::optional<std::string> savedPath_;
};

// When the run command asks before starting: after a failed build, after an
// edit since the last build, and, with no build in this session, when the text
// is unsaved or the program is older than the source file.
TEST_F(RunFlowTest, RunAsksWhenTheProgramMayComeFromAnOlderText) {
  struct Case {
    const char* name;
    std::function<void(RunFlowTest&, TForm1&)> before;
    bool asks;
  };
  const Case cases[] = {
      {"built, nothing changed", [](RunFlowTest&, TForm1& f) { f.SpeedButton1Click(); }, false},
      {"built, then edited",
       [](RunFlowTest&, TForm1& f) {
         f.SpeedButton1Click();
         f.SynEdit1->SetWholeText("int main(){return 1;}");
       },
       true},
      {"built, edited and edited back",
       [](RunFlowTest&, TForm1& f) {
         f.SpeedButton1Click();
         const std::string text = f.SynEdit1->WholeText();
         f.SynEdit1->SetWholeText("changed");
         f.SynEdit1->SetWholeText(text);
       },
       false},
      {"built, saved again unchanged",
       [](RunFlowTest&, TForm1& f) {
         f.SpeedButton1Click();
         f.SpeedButton4Click();
       },
       false},
      {"the build failed",
       [](RunFlowTest& t, TForm1& f) {
         t.FailNextBuild();
         f.SpeedButton1Click();
       },
       true},
      {"not built here, program newer", [](RunFlowTest&, TForm1&) {}, false},
      {"not built here, text edited",
       [](RunFlowTest&, TForm1& f) { f.SynEdit1->SetWholeText("int main(){return 1;}"); }, true},
      {"not built here, program older",
       [](RunFlowTest& t, TForm1&) { t.WriteProgram(std::chrono::seconds(10)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1& form = StartWith("int main(){}\r\n");
    WriteProgram();
    c.before(*this, form);
    tools_.answers.clear();
    ui_.staleQuestions = 0;
    ui_.staleAnswer = StaleProgramChoice::RunOld;
    processLog_.clear();
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(ui_.staleQuestions, c.asks ? 1 : 0);
    EXPECT_EQ(processLog_, (Log{Set(), "start"}));
  }
}

TEST_F(RunFlowTest, EachAnswerToTheOldProgramQuestion) {
  struct Case {
    StaleProgramChoice answer;
    bool buildFails;
    Log log;
  };
  const Case cases[] = {
      {StaleProgramChoice::Rebuild, false, {Compile(), Set(), "start"}},
      {StaleProgramChoice::Rebuild, true, {Compile()}},  // run only what this build made
      {StaleProgramChoice::RunOld, false, {Set(), "start"}},
      {StaleProgramChoice::Cancel, false, {}},
  };
  for (const Case& c : cases) {
    TForm1& form = StartWith("int main(){}\r\n");
    WriteProgram();
    form.SynEdit1->SetWholeText("int main(){return 2;}");
    ui_.staleAnswer = c.answer;
    if (c.buildFails) FailNextBuild();
    processLog_.clear();
    form.Action(QStringLiteral("MenuItem41"))->trigger();
    EXPECT_EQ(processLog_, c.log) << static_cast<int>(c.answer);
    tools_.answers.clear();
  }
}

TEST_F(RunFlowTest, StartingWhileTheProgramStillRunsAsksFirst) {
  struct Case {
    RunningProgramChoice answer;
    Log log;
  };
  const Case cases[] = {
      {RunningProgramChoice::Stop, {"stop", Set(), "start"}},
      {RunningProgramChoice::RunAnother, {Set(), "start"}},
      {RunningProgramChoice::Cancel, {}},
  };
  for (const Case& c : cases) {
    StartWith("int main(){}\r\n");
    WriteProgram();
    recording_->running = true;
    ui_.runningAnswer = c.answer;
    ui_.runningQuestions = 0;
    processLog_.clear();
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(ui_.runningQuestions, 1);
    EXPECT_EQ(processLog_, c.log) << static_cast<int>(c.answer);
  }
  // Nothing runs: no question.
  recording_->running = false;
  ui_.runningQuestions = 0;
  Press(QKeySequence(Qt::Key_F5));
  EXPECT_EQ(ui_.runningQuestions, 0);
}

TEST_F(RunFlowTest, CompileAndRunAndTheStopsAreInTheRunMenuWithKeys) {
  TForm1& form = StartWith("int main(){}\r\n");
  const std::pair<const char*, QKeySequence> items[] = {
      {"MenuItemCompileRun", QKeySequence(Qt::CTRL | Qt::Key_F9)},
      {"MenuItemStopProgram", QKeySequence(Qt::CTRL | Qt::Key_F2)},
      {"MenuItemStopBuild", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9)},
  };
  auto* runMenu = form.findChild<QMenu*>(QStringLiteral("MenuItem16"));
  ASSERT_NE(runMenu, nullptr);
  for (const auto& [name, keys] : items) {
    QAction* action = form.Action(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->shortcut(), keys) << name;
    EXPECT_TRUE(runMenu->actions().contains(action)) << name;
  }
  EXPECT_FALSE(form.SpeedButton7->isVisible());  // the designed button stays hidden

  // Ctrl+F9 builds, then runs what the build made.
  WriteProgram();
  Press(QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_EQ(processLog_, (Log{Compile(), Set(), "start"}));

  // Ctrl+F2 ends what runs, and says when nothing does.
  processLog_.clear();
  Press(QKeySequence(Qt::CTRL | Qt::Key_F2));
  EXPECT_TRUE(processLog_.empty());
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Нет запущенной программы."));
  recording_->running = true;
  Press(QKeySequence(Qt::CTRL | Qt::Key_F2));
  EXPECT_EQ(processLog_, Log{"stop"});
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Программа остановлена."));
}

// A compiler that never ends, stopped each way a pupil may try: the result line
// says so, the compiler and its child are gone, and what was typed and clicked
// meanwhile never reaches the text or starts anything.
TEST_F(RunFlowTest, ABuildThatNeverEndsCanAlwaysBeStopped) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> stop;
  };
  const Case cases[] = {
      {"Escape in the editor", [](TForm1& f) { QTest::keyClick(f.SynEdit1, Qt::Key_Escape); }},
      {"Escape in the panel",
       [](TForm1& f) { QTest::keyClick(f.MessagePanel1->List(), Qt::Key_Escape); }},
      {"the stop command's key",
       [](TForm1& f) {
         QTest::keyClick(f.SynEdit1, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"the panel's close button",
       [](TForm1& f) {
         QTest::mouseClick(
             f.MessagePanel1->findChild<QToolButton*>(QStringLiteral("MessagePanelClose")),
             Qt::LeftButton);
       }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1& form = StartWith("int main(){}\r\n");
    const std::string pids = program_.file("pids-" + std::to_string(++round));
    UseRealTools("echo $$ >> '" + pids + "'\nsleep 30 &\necho $! >> '" + pids +
                 "'\necho compiling\nwait\n");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.SynEdit1->setFocus();
    const std::string before = form.SynEdit1->WholeText();
    std::vector<unsigned long> started;
    bool stopped = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (stopped) return;
      started = testsupport::PidsIn(pids);
      if (started.size() < 2) return;
      stopped = true;
      form.SynEdit1->setFocus();
      QTest::keyClicks(form.SynEdit1, QStringLiteral("typed"));
      QTest::keyClick(form.SynEdit1, Qt::Key_Return);
      QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);  // a second build
      QTest::mouseClick(form.RadioButton1, Qt::LeftButton);  // the kind
      c.stop(form);
    });
    poll.start(20);
    form.Action(QStringLiteral("MenuItem39"))->trigger();
    poll.stop();
    EXPECT_TRUE(stopped);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(testsupport::AllEnd(started));
    QApplication::processEvents();
    EXPECT_EQ(form.SynEdit1->WholeText(), before);
    EXPECT_TRUE(form.RadioButton2->isChecked());
    const QStringList rows = form.MessagePanel1->Texts();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.back(), QString::fromUtf8(kBuildStoppedText));
    EXPECT_TRUE(rows.contains(QStringLiteral("compiling")));
    EXPECT_EQ(form.StatusBarText(), QString::fromUtf8(kBuildStoppedText));
    EXPECT_FALSE(form.BuildRunning());
    // Every command works again afterwards.
    EXPECT_TRUE(form.Action(QStringLiteral("MenuItem39"))->isEnabled());
    EXPECT_TRUE(form.Action(QStringLiteral("MenuItem21"))->isEnabled());
    for (unsigned long pid : started) testsupport::EndProcess(pid);
    // F5 afterwards asks: this text has not been built.
    WriteProgram();
    ui_.staleQuestions = 0;
    form.SpeedButton2Click();
    EXPECT_EQ(ui_.staleQuestions, 1);
  }
}

// Closing the window during a build asks; "Нет" keeps both, "Да" stops the build and the window
// closes once the build has ended.
TEST_F(RunFlowTest, ClosingTheWindowDuringABuildAsksThenStopsIt) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    TForm1& form = StartWith("int main(){}\r\n");
    const std::string pids = program_.file(answer ? "pids-yes" : "pids-no");
    const std::string release = program_.file(answer ? "release-yes" : "release-no");
    // Ends by itself once released, so that "Нет" lets it finish.
    UseRealTools("echo $$ >> '" + pids + "'\nwhile [ ! -e '" + release +
                 "' ]; do sleep 0.05; done\n");
    form.show();
    ui_.stopBuildToCloseAnswer = answer;
    ui_.stopBuildToCloseQuestions = 0;
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (closed || testsupport::PidsIn(pids).empty()) return;
      closed = true;
      form.close();
      if (!answer) {
        EXPECT_TRUE(form.isVisible());
        WriteBytes(fs::u8path(release), "");
      }
    });
    poll.start(20);
    form.Action(QStringLiteral("MenuItem39"))->trigger();
    poll.stop();
    EXPECT_EQ(ui_.stopBuildToCloseQuestions, 1);
    const QStringList rows = form.MessagePanel1->Texts();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.back() == QString::fromUtf8(kBuildStoppedText), answer);
    QApplication::processEvents();
    EXPECT_EQ(form.isVisible(), !answer);
    for (unsigned long pid : testsupport::PidsIn(pids)) testsupport::EndProcess(pid);
  }
}

// A compiler whose child keeps the output pipe: the result comes when the compiler ends, with its
// own time, while the child still runs.
TEST_F(RunFlowTest, TheResultComesWhenTheCompilerEndsThoughItsChildHoldsTheOutput) {
  TForm1& form = StartWith("int main(){}\r\n");
  const std::string pids = program_.file("pids");
  UseRealTools("sleep 30 &\necho $! >> '" + pids + "'\necho compiled\nexit 0\n");
  form.SpeedButton1Click();
  const auto child = testsupport::PidsIn(pids);
  ASSERT_EQ(child.size(), 1u);
  EXPECT_TRUE(testsupport::ProcessAlive(child[0]));
  const QStringList rows = form.MessagePanel1->Texts();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_TRUE(rows.contains(QStringLiteral("compiled")));
  // "(0,25 с)" and the like: the compiler's time, not the child's.
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("Готово"))) << rows.back().toStdString();
  EXPECT_TRUE(rows.back().contains(QStringLiteral("(0,"))) << rows.back().toStdString();
  testsupport::EndProcess(child[0]);
}

}  // namespace
