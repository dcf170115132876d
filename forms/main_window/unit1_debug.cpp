// The main window's debugging commands, handed to the debugger's controller, and the debug build.
#include <QAbstractItemModel>
#include <QListView>
#include <QRadioButton>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "buildtools/build_steps.h"
#include "editor/diagnostic_marks.h"
#include "editor/editor_component.h"
#include "forms/debugging/debug_controller.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

// Connects the window to the debugger and prepares the program it debugs. InstallDebugger hands
// the controller a DebugHost of callbacks into this window, and the debug commands then just
// forward to that controller. When it needs a program, the controller calls back into
// BuildForDebugging, which reuses the last debug build or compiles a new one and describes the
// result as a DebugTarget. Both kinds of build share lastBuild_, so each sees what the other did
// last.
TForm1::~TForm1() {
  // The host's callbacks capture this window, so the controller goes while the window's members
  // still exist. The null pointer then makes Debugging, EndDebugging and DebugEditorKey act as if
  // there were no debugger for the rest of the destruction.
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
  // Shows the first message whose mark now stands on the given line, skipping hint rows and rows
  // about other files. The line is looked up through the mark's handle. Without a match the panel
  // stays as it is.
  host.showMessageAt = [this](int line) {
    const int rows = MessagePanel1->List()->model()->rowCount();
    for (int row = 0; row < rows; ++row) {
      const MessagePanel::Place* place = MessagePanel1->PlaceOf(row);
      if (place == nullptr || !place->inCurrentFile || place->hintRow) continue;
      if (diagnostic_marks::LineOf(*SynEdit1, place->markHandle) != line) continue;
      MessagePanel1->show();
      ShowBottomTab(0);
      MessagePanel1->SetCurrentRow(row);
      return;
    }
  };
  debugging_ = new DebugController(std::move(host), Splitter2, this);
  SplitterDebug = debugging_->Splitter();
  DebugPanels1 = debugging_->Panels();
  // Lets the window's eventFilter see the editor's events before the editor handles them.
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
  // The last build was this text's debug build and its program is still there: it serves
  // again, as F5 runs a program whose text has not changed.
  const std::size_t textHash = std::hash<std::string>{}(SynEdit1->WholeText());
  // An ordinary compile of the same text leaves forDebugging false, so debugging after it builds
  // again.
  const bool reuse = lastBuild_ && lastBuild_->forDebugging && lastBuild_->succeeded &&
                     lastBuild_->source == AppState.CurrentFile && lastBuild_->cut == CutOf(kind) &&
                     lastBuild_->textHash == textHash && !SynEdit1->isModified() &&
                     ProgramOnDiskFor(kind).exists;
  if (reuse) {
    SetStatus("Текст не изменился с последней сборки для отладки: программа не пересобирается.");
  } else {
    bool built = false;
    try {
      BuildControls controls = Controls();
      controls.debugBuild = true;
      built = CompileSource(kind, controls);
      // A failed build is recorded too: with succeeded false it is never reused, and
      // ProgramIsStale reports any program still on disk as stale. If CompileSource throws, the
      // previous record stays.
      lastBuild_ = BuiltFrom{AppState.CurrentFile, CutOf(kind), textHash, built, true};
    } catch (const OutputNotProgramError& refusal) {
      ShowBuildRefusal(refusal.what());
      return std::nullopt;
    }
    // No target is returned here, even if an earlier build's program is still on disk.
    if (!built) return std::nullopt;
  }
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

// This and the commands below use the controller unchecked, so InstallDebugger must have run
// first.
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
