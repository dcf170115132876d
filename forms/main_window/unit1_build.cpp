// The main window's compile and run commands.
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRadioButton>

#include "app/app_state.h"
#include "buildtools/build_steps.h"
#include "editor/editor_component.h"
#include "forms/services/command_runner.h"
#include "forms/services/hold_option.h"
#include "forms/services/warnings_option.h"
#include "forms/main_window/unit1.h"
#include "platform/errors.h"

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

BuildControls TForm1::Controls() {
  BuildControls controls{
      *SynEdit1,
      Process(),
      CheckBox1->isChecked(),
      CheckBox2->isChecked(),
      [this](const std::string& text) { SetStatus(text); },
      // While a tool runs the window keeps painting; input waits until it has ended.
      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20); },
      [this](const std::vector<buildtools::ToolStep>& steps) { return RunBuildTools(steps); },
  };
  controls.compilerWarnings = CompilerWarningsOption();
  return controls;
}

void TForm1::SpeedButton1Click() {
  lastBuildSucceeded_ = false;
  if (RadioButton3->isChecked()) return;
  if (!EnsureSourceNamed()) return;
  RunDiscardingErrors([this] {
    try {
      if (RadioButton1->isChecked()) {
        BuildControls controls = Controls();
        lastBuildSucceeded_ = CompileSource(SourceKind::C, controls);
      }
      if (RadioButton2->isChecked()) {
        BuildControls controls = Controls();
        lastBuildSucceeded_ = CompileSource(SourceKind::Cpp, controls);
      }
    } catch (const OutputNotProgramError& refusal) {
      ShowBuildRefusal(refusal.what());
    }
  });
}

void TForm1::SpeedButton2Click() {
  RunDiscardingErrors([this] {
    std::optional<SourceKind> kind;
    if (RadioButton1->isChecked()) kind = SourceKind::C;
    if (RadioButton2->isChecked()) kind = SourceKind::Cpp;
    BuildControls controls = Controls();
    controls.holdAfterRun = HoldAfterRunOption();
    RunProgram(kind, controls);
  });
}

// The program runs only when this build made it: after a failed build the
// program of an earlier build would run as if it were the new one.
void TForm1::SpeedButton7Click() {
  SpeedButton1Click();
  if (!lastBuildSucceeded_) return;
  SpeedButton2Click();
}

void TForm1::SpeedButton8Click() {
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
