// The main window's compile and run commands, and stopping a build or a running program.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "app/app_state.h"
#include "app/config_files.h"
#include "buildtools/build_steps.h"
#include "buildtools/compiler_search.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/services/background_build.h"
#include "forms/services/build_input_guard.h"
#include "forms/services/command_runner.h"
#include "forms/services/hold_option.h"
#include "forms/services/ui_seam.h"
#include "forms/services/warnings_option.h"
#include "platform/captured_process.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/os_values.h"

namespace {

// The direct build commands report nothing of their own beyond the message
// panel and the status bar: every other error is discarded, except that no
// console can be shown at all, which the user must hear about to mend the installation.
void RunDiscardingErrors(const std::function<void()>& command) {
  try {
    command();
  } catch (const platform::ConsoleUnavailableError&) {
    throw;
  } catch (...) {
  }
}

}  // namespace

void TForm1::TakeFoundCompiler() {
  if (compilerCheckedFor_ == AppState.CompilerDir) return;
  const platform::OsValues& os = platform::NativeValues();
  const std::optional<buildtools::CompilerPick> pick =
      buildtools::PickCompiler(os, AppState.CompilerDir, AppState.ProgramDir,
                               platform::ToolSearchPath(), &platform::FileExists);
  if (pick) {
    AppState.CompilerDir = pick->found.dirGcc;
    AppState.CompilerMode = pick->mode;
    // Kept for the next start too; where nothing can be written it holds for this one.
    RunSilently([&] { SaveCompilerSettings(pick->found.dirGcc, pick->mode); });
    pickedCompilerNote_ = buildtools::PickedCompilerText(*pick);
    SetStatus(pickedCompilerNote_);
  }
  // The programs it builds need its libraries (libstdc++-6.dll and the others) when they run
  // from F5, the tests or the debugger, as they would in the compiler's own console.
  if (!AppState.CompilerDir.empty()) {
    platform::PutFirstOnSearchPath(buildtools::CompilerBinFolder(os, AppState.CompilerDir));
  }
  compilerCheckedFor_ = AppState.CompilerDir;
}

BuildControls TForm1::Controls() {
  TakeFoundCompiler();
  BuildControls controls{
      *SynEdit1,
      Process(),
      CheckBox1->isChecked(),
      CheckBox2->isChecked(),
      [this](const std::string& text) { SetStatus(text); },
      // While a tool runs the window keeps painting; input waits until it has ended.
      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20); },
      [this](const std::vector<buildtools::ToolStep>& steps) { return RunStoppableBuild(steps); },
  };
  controls.compilerWarnings = CompilerWarningsOption();
  return controls;
}

// While the tools run the window paints and takes the stop paths (Escape, the
// stop command, the panel's close button, closing the window); typing and
// clicks are swallowed, never replayed into the text once the build is over.
buildtools::BuildOutcome TForm1::RunStoppableBuild(const std::vector<buildtools::ToolStep>& steps) {
  // Every build (F9, F6, Ctrl+F9) writes the program a check on the tests may be running: the
  // check ends first, or its verdicts would be about two programs.
  StopTestsAndWait();
  buildStop_.Reset();
  const auto stop = [this] { MenuItemStopBuildClick(); };
  const QMetaObject::Connection closed = connect(MessagePanel1, &MessagePanel::Closed, this, stop);
  struct Disconnect {
    QMetaObject::Connection connection;
    ~Disconnect() { QObject::disconnect(connection); }
  } disconnect{closed};
  std::optional<buildtools::BuildOutcome> outcome;
  {
    BuildInputGuard guard(this, {MessagePanel1},
                          {Action(QStringLiteral("MenuItemStopBuild")),
                           Action(QStringLiteral("MenuItemStopProgram"))},
                          stop);
    try {
      outcome = RunBuildTools(steps);
    } catch (...) {
      if (closeAfterBuild_) QTimer::singleShot(0, this, [this] { close(); });
      closeAfterBuild_ = false;
      throw;
    }
  }
  if (buildStop_.Requested()) SetStatus(kBuildStoppedText);
  if (outcome->compilerNotStarted) compilerNotStarted_ = true;
  if (closeAfterBuild_) {
    // Asked while the build ran; the window closes now, with the usual question about unsaved text.
    closeAfterBuild_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
  return *outcome;
}

void TForm1::MenuItemStopBuildClick() {
  if (!buildRunning_) return;
  buildStop_.Request();
}

void TForm1::MenuItemStopProgramClick() {
  if (Debugging()) {
    DebugStopClick();
    return;
  }
  const bool tests = StopTests();
  if (!Process().AnyRunning()) {
    SetStatus(tests ? "Проверка на тестах остановлена." : "Нет запущенной программы.");
    return;
  }
  Process().StopAll();
  SetStatus("Программа остановлена.");
}

bool TForm1::MayStartAnotherProgram() {
  if (!Process().AnyRunning()) return true;
  switch (Ui().AskProgramRunning(this)) {
    case RunningProgramChoice::Stop:
      Process().StopAll();
      return true;
    case RunningProgramChoice::RunAnother:
      return true;
    case RunningProgramChoice::Cancel:
      break;
  }
  return false;
}

// Whether the program of the checked kind may come from another text than the
// one in the editor. After a build of this source and kind in this session:
// when that build failed, or the text differs from the one it built. Without
// one: when the text has unsaved edits, or the program is older than the source
// file. A missing program is no question (the run command says it is missing).
bool TForm1::ProgramIsStale(int cut) {
  const SourceKind kind = cut == CutOf(SourceKind::C) ? SourceKind::C : SourceKind::Cpp;
  const ProgramOnDisk program = ProgramOnDiskFor(kind);
  if (!program.exists) return false;
  if (lastBuild_ && lastBuild_->source == AppState.CurrentFile && lastBuild_->cut == cut) {
    return !lastBuild_->succeeded ||
           std::hash<std::string>{}(SynEdit1->WholeText()) != lastBuild_->textHash;
  }
  return SynEdit1->isModified() || program.olderThanSource;
}

bool TForm1::StartProgram(const std::string& input) {
  bool started = false;
  RunDiscardingErrors([&] {
    std::optional<SourceKind> kind;
    if (RadioButton1->isChecked()) kind = SourceKind::C;
    if (RadioButton2->isChecked()) kind = SourceKind::Cpp;
    BuildControls controls = Controls();
    // A run with its input given is there to be watched: its console stays open after it.
    controls.holdAfterRun = HoldAfterRunOption() || !input.empty();
    controls.runInput = input;
    started = RunProgram(kind, controls);
  });
  return started;
}

void TForm1::SpeedButton1Click() {
  if (buildRunning_) return;
  EndDebugging();  // a new build replaces the program being debugged
  lastBuildSucceeded_ = false;
  if (RadioButton3->isChecked()) return;
  if (!EnsureSourceNamed()) return;
  compilerNotStarted_ = false;
  std::string compiler;
  RunDiscardingErrors([&] {
    try {
      for (const auto& [button, kind] :
           {std::pair{RadioButton1, SourceKind::C}, std::pair{RadioButton2, SourceKind::Cpp}}) {
        if (!button->isChecked()) continue;
        BuildControls controls = Controls();
        compiler = kind == SourceKind::C ? "gcc" : "g++";
        lastBuildSucceeded_ = CompileSource(kind, controls);
        // Typing is kept out while the tools run, so this is the text they built.
        lastBuild_ =
            BuiltFrom{AppState.CurrentFile, CutOf(kind),
                      std::hash<std::string>{}(SynEdit1->WholeText()), lastBuildSucceeded_};
      }
    } catch (const OutputNotProgramError& refusal) {
      ShowBuildRefusal(refusal.what());
    }
  });
  if (compilerNotStarted_) OfferCompilerSettings(compiler);
}

void TForm1::SpeedButton2Click() { RunCheckedProgram({}); }

bool TForm1::RunCheckedProgram(const std::string& input) {
  if (buildRunning_) return false;
  const bool c = RadioButton1->isChecked();
  const bool cpp = RadioButton2->isChecked();
  if (c || cpp) {
    if (!MayStartAnotherProgram()) return false;
    bool stale = false;
    RunDiscardingErrors(
        [&] { stale = ProgramIsStale(CutOf(c ? SourceKind::C : SourceKind::Cpp)); });
    if (stale) {
      switch (Ui().AskStaleProgram(this)) {
        case StaleProgramChoice::Rebuild:
          SpeedButton1Click();
          if (!lastBuildSucceeded_) return false;
          break;
        case StaleProgramChoice::RunOld:
          break;
        case StaleProgramChoice::Cancel:
          return false;
      }
    }
  }
  return StartProgram(input);
}

// The program runs only when this build made it: after a failed build the
// program of an earlier build would run as if it were the new one.
void TForm1::SpeedButton7Click() {
  if (buildRunning_) return;
  if ((RadioButton1->isChecked() || RadioButton2->isChecked()) && !MayStartAnotherProgram()) {
    return;
  }
  SpeedButton1Click();
  if (!lastBuildSucceeded_) return;
  StartProgram();
}

void TForm1::SpeedButton8Click() {
  EndDebugging();
  if (RadioButton3->isChecked()) return;
  if (!EnsureSourceNamed()) return;
  BuildControls controls = Controls();
  try {
    if (RadioButton1->isChecked()) WriteCompileRunScript(SourceKind::C, controls);
    if (RadioButton2->isChecked()) WriteCompileRunScript(SourceKind::Cpp, controls);
  } catch (const OutputNotProgramError& refusal) {
    ShowBuildRefusal(refusal.what());
    return;
  }
  StartScript(AppState.CompileRunBatName, controls);
}

void TForm1::SpeedButton11Click() {
  if (RadioButton3->isChecked()) return;
  if (!EnsureSourceNamed()) return;
  BuildControls controls = Controls();
  if (RadioButton1->isChecked()) WriteRunScript(CutOf(SourceKind::C), controls);
  if (RadioButton2->isChecked()) WriteRunScript(CutOf(SourceKind::Cpp), controls);
  StartScript(AppState.RunBatName, controls);
}

void TForm1::OfferCompilerSettings(const std::string& compiler) {
  const platform::OsValues& os = platform::NativeValues();
  const std::string path = platform::ToolSearchPath();
  const std::string text = buildtools::NoCompilerText(
      os, compiler, AppState.CompilerDir, AppState.ProgramDir, path,
      buildtools::FindCompilers(os, AppState.ProgramDir, path, &platform::FileExists));
  if (Ui().AskOpenCompilerSettings(this, QString::fromStdString(text))) SpeedButton9Click();
}
