// The main window's debugging commands, handed to the debugger's controller, and the debug build.
#include <QRadioButton>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "buildtools/build_steps.h"
#include "editor/editor_component.h"
#include "forms/debugging/debug_controller.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

TForm1::~TForm1() {
  delete debugging_;
  debugging_ = nullptr;
}

void TForm1::InstallDebugger() {
  DebugHost host;
  host.window = this;
  host.editor = SynEdit1;
  host.messages = MessagePanel1;
  host.setStatus = [this](const std::string& text) { SetStatus(text); };
  host.statusText = [this] { return StatusBarText(); };
  host.build = [this] { return BuildForDebugging(); };
  debugging_ = new DebugController(std::move(host), Splitter2, this);
  SplitterDebug = debugging_->Splitter();
  DebugPanels1 = debugging_->Panels();
  SynEdit1->installEventFilter(this);
}

// The text saved and built with debug information, as F5 builds it otherwise.
std::optional<DebugTarget> TForm1::BuildForDebugging() {
  if (buildRunning_) return std::nullopt;
  if (RadioButton3->isChecked()) {
    SetStatus("Отлаживать можно программу на C или C++, а не заголовочный файл.");
    return std::nullopt;
  }
  if (!EnsureSourceNamed()) return std::nullopt;
  const SourceKind kind = RadioButton1->isChecked() ? SourceKind::C : SourceKind::Cpp;
  bool built = false;
  try {
    BuildControls controls = Controls();
    controls.debugBuild = true;
    built = CompileSource(kind, controls);
    lastBuild_ = BuiltFrom{AppState.CurrentFile, CutOf(kind),
                           std::hash<std::string>{}(SynEdit1->WholeText()), built};
  } catch (const OutputNotProgramError& refusal) {
    ShowBuildRefusal(refusal.what());
    return std::nullopt;
  }
  if (!built) return std::nullopt;
  const auto& os = platform::NativeValues();
  DebugTarget target;
  target.source = AppState.CurrentFile;
  target.folder = platform::DirectoryPart(AppState.CurrentFile, os.pathStyle);
  target.stem = buildtools::StemOf(buildtools::SourceNameOf(AppState.CurrentFile, os), CutOf(kind));
  target.program = buildtools::OutputNameOf(target.stem, os);
  return target;
}

bool TForm1::Debugging() const { return debugging_ && debugging_->Debugging(); }

void TForm1::SetDebugConsoleForTesting(
    std::function<std::unique_ptr<platform::DebugConsole>()> make) {
  debugging_->SetConsoleMaker(std::move(make));
}

void TForm1::SetGdbForTesting(std::string gdb) { debugging_->SetGdb(std::move(gdb)); }

void TForm1::SetGdbBoundForTesting(std::chrono::milliseconds bound) {
  debugging_->SetBound(bound);
}

void TForm1::ToggleBreakpointAt(int line) { debugging_->ToggleBreakpointAt(line); }
void TForm1::DebugBreakpointClick() { debugging_->ToggleBreakpointAtCaret(); }
void TForm1::DebugStartClick() { debugging_->StartOrContinue(); }
void TForm1::DebugStepIntoClick() { debugging_->StepInto(); }
void TForm1::DebugStepOverClick() { debugging_->StepOver(); }
void TForm1::DebugStepOutClick() { debugging_->StepOut(); }
void TForm1::DebugRunToCaretClick() { debugging_->RunToCaret(); }
void TForm1::DebugStopClick() { debugging_->Stop(); }
void TForm1::DebugPauseClick() { debugging_->Pause(); }

void TForm1::EndDebugging() {
  if (debugging_) debugging_->End();
}

bool TForm1::DebugEditorKey(QEvent* event) { return debugging_ && debugging_->EditorKey(event); }
