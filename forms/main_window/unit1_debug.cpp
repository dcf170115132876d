// The main window's debugger: the debug build, gdb's session, the marks in the editor and the panels.
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QCheckBox>
#include <QListView>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "buildtools/build_steps.h"
#include "debugger/debug_session.h"
#include "debugger/gdb_commands.h"
#include "debugger/gdb_locate.h"
#include "editor/debug_marks.h"
#include "editor/editor_component.h"
#include "editor/editor_ids.h"
#include "forms/main_window/unit1.h"
#include "forms/services/app_theme.h"
#include "forms/panels/debug_panels.h"
#include "forms/panels/message_panel.h"
#include "forms/services/command_runner.h"
#include "forms/services/debug_driver.h"
#include "forms/services/recovery_keeper.h"
#include "forms/services/ui_seam.h"
#include "platform/captured_process.h"
#include "platform/debug_console.h"
#include "platform/errors.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/program_file.h"

// What the debugger tells the pupil, also as log lines (off unless QT_LOGGING_RULES turns
// "velmor.debugger.info" on): the end-to-end test under Wine reads them.
Q_LOGGING_CATEGORY(lcDebugger, "velmor.debugger", QtWarningMsg)

namespace {

// How long the console may take to open before the start is given up.
constexpr int kConsoleBoundMs = 10000;
// While the program runs, whether it waits for input is looked at this often; where the
// system cannot tell, a program that runs for kInputHintMs without a stop most likely waits.
constexpr int kInputCheckMs = 250;
constexpr int kInputHintMs = 1000;

bool IsWindows() { return platform::NativeValues().pathStyle == platform::PathStyle::Windows; }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// Everything of one debugging: gdb's driver, the console, breakpoints as gdb knows
// them, and the variables' objects opened in the panel. It hears the session.
struct TForm1::DebugState : debugger::SessionListener {
  explicit DebugState(TForm1& f) : form(f), driver(*this) {
    consoleWait.setInterval(20);
    inputHint.setInterval(kInputCheckMs);
  }

  TForm1& form;
  DebugDriver driver;
  long programId = 0;
  int runningFor = 0;  // milliseconds since the program last ran on
  std::function<std::unique_ptr<platform::DebugConsole>()> makeConsole;
  std::unique_ptr<platform::DebugConsole> console;
  QTimer consoleWait;
  int consoleWaited = 0;
  QTimer inputHint;
  std::string gdbForTesting;
  std::chrono::milliseconds boundForTesting{0};
  // The debugging in progress.
  std::string gdb, source, folder, program;
  std::map<int, int> requests;  // breakpoint request -> editor line (from 0)
  std::map<int, int> numbers;   // gdb's breakpoint number -> editor line
  debugger::StopView last;
  bool shown = false;  // the debugger's panels and the read-only editor are on
  // Opened rows of the variables: gdb's object -> its row and the first child asked for.
  std::map<std::string, std::pair<QTreeWidgetItem*, int>> listing;
  std::map<std::string, QTreeWidgetItem*> creating;  // expression -> row awaiting its object
  std::vector<std::string> roots;                    // objects to delete at the next stop

  debugger::DebugSession* Session() const { return driver.Session(); }

  bool IsPupilsFile(const debugger::Frame& frame) const {
    if (frame.line <= 0) return false;
    const bool windows = IsWindows();
    const std::string name = frame.fullname.empty() ? frame.file : frame.fullname;
    const auto style = platform::PathStyle::Windows;  // splits at both delimiters
    std::string shownName = platform::FileNamePart(name, style);
    std::string sourceName = platform::FileNamePart(source, style);
    if (windows) {
      shownName = Lower(shownName);
      sourceName = Lower(sourceName);
    }
    if (shownName != sourceName) return false;
    return frame.fullname.empty() || debugger::InSourceFolder(frame.fullname, folder, windows);
  }

  void Tell(const std::string& text, int line = 0) {
    qCInfo(lcDebugger).noquote() << QString::fromStdString(text);
    buildtools::LogLine row;
    row.kind = buildtools::LogLineKind::Result;
    row.text = text;
    MessagePanel::Place place;
    place.inCurrentFile = line > 0;
    place.line = line;
    form.MessagePanel1->Append(std::move(row), place);
    form.MessagePanel1->show();
  }

  void ForgetObjects() {
    listing.clear();
    creating.clear();
    if (auto* session = Session()) {
      for (const auto& object : roots) session->DeleteVarObject(object);
    }
    roots.clear();
  }

  void EvaluateWatches() {
    auto* session = Session();
    if (session == nullptr || session->state() != debugger::DebugSession::State::Stopped) return;
    for (const auto& expression : form.DebugPanels1->WatchExpressions()) {
      session->Evaluate(expression);
    }
  }

  // --- what the session reports
  void Running() override {
    form.SetStatus("Программа выполняется...");
    debug_marks::ShowCurrentLine(*form.SynEdit1, -1);
    runningFor = 0;
    inputHint.start();
  }

  void ProgramStarted(long processId) override { programId = processId; }

  void CheckInput() {
    auto* session = Session();
    if (session == nullptr || session->state() != debugger::DebugSession::State::Running) {
      inputHint.stop();
      return;
    }
    runningFor += kInputCheckMs;
    const std::optional<bool> waits = platform::WaitsForInput(programId);
    const bool waiting = waits ? *waits : runningFor >= kInputHintMs;
    if (waiting) {
      form.SetStatus("Программа ждёт ввода в консоли");
    } else if (form.StatusBarText() == QStringLiteral("Программа ждёт ввода в консоли")) {
      form.SetStatus("Программа выполняется...");
    }
  }

  void Stopped(const debugger::StopView& view) override {
    inputHint.stop();
    last = view;
    if (view.event.Ended()) {
      form.SetStatus(view.status);
      Tell(view.status);
      // gdb goes; the console stays for the pupil to read until the next start.
      form.EndDebuggingKeepingConsole();
      return;
    }
    ForgetObjects();
    form.DebugPanels1->SetFrames(view.frames, view.selected);
    form.DebugPanels1->SetVariables(view.variables);
    const debugger::Frame* frame =
        view.frames.empty() ? (view.event.frame ? &*view.event.frame : nullptr)
                            : &view.frames[static_cast<std::size_t>(view.selected)];
    const bool crash = view.event.kind == debugger::StopEvent::Kind::Signal &&
                       view.event.signalName != "SIGINT" && view.event.signalName != "SIGTRAP";
    const int line = frame != nullptr && IsPupilsFile(*frame) ? frame->line : 0;
    debug_marks::ShowCurrentLine(*form.SynEdit1, line - 1, crash);
    if (view.changedLine && !view.changes.empty() && IsPupilsFile(*view.changedLine)) {
      debug_marks::ShowLineNote(*form.SynEdit1, view.changedLine->line - 1,
                                QString::fromStdString(view.changes));
    } else {
      debug_marks::ShowLineNote(*form.SynEdit1, -1, {});
    }
    form.SetStatus(view.status);
    Tell(view.changes.empty() ? view.status : view.status + "; изменилось: " + view.changes, line);
    EvaluateWatches();
  }

  void BreakpointSet(int request, const debugger::Breakpoint& bp,
                     const std::string& note) override {
    const auto found = requests.find(request);
    if (found == requests.end()) return;  // gdb's own later news of a breakpoint
    const int asked = found->second;
    requests.erase(found);
    int line = bp.line > 0 ? bp.line - 1 : asked;
    if (line != asked && !debug_marks::HasBreakpoint(*form.SynEdit1, line)) {
      debug_marks::SetBreakpoint(*form.SynEdit1, asked, false);
      debug_marks::SetBreakpoint(*form.SynEdit1, line, true);
    } else if (line != asked) {
      debug_marks::SetBreakpoint(*form.SynEdit1, asked, false);
    }
    numbers[bp.number] = line;
    if (!note.empty()) {
      form.SetStatus(note);
      Tell(note, line + 1);
    }
  }

  void BreakpointFailed(int request, const std::string& message) override {
    const auto found = requests.find(request);
    if (found == requests.end()) return;
    const int line = found->second;
    requests.erase(found);
    debug_marks::SetBreakpoint(*form.SynEdit1, line, false);
    const std::string text =
        "Точка останова на строке " + std::to_string(line + 1) + " не поставлена: " + message;
    form.SetStatus(text);
    Tell(text, line + 1);
  }

  void Evaluated(const std::string& expression, const std::string& value, bool ok) override {
    form.DebugPanels1->SetWatchValue(expression, value, ok);
  }

  void VariablesOfFrame(int level, const std::vector<debugger::Variable>& variables) override {
    ForgetObjects();
    form.DebugPanels1->SetVariables(variables);
    for (const auto& frame : last.frames) {
      if (frame.level != level) continue;
      debug_marks::ShowCurrentLine(*form.SynEdit1, IsPupilsFile(frame) ? frame.line - 1 : -1);
    }
    EvaluateWatches();
  }

  void VarObjectCreated(const std::string& expression, const debugger::VarChild& object) override {
    const auto found = creating.find(expression);
    if (found == creating.end()) return;
    QTreeWidgetItem* item = found->second;
    creating.erase(found);
    DebugPanels::SetObject(item, object.object);
    roots.push_back(object.object);
    List(item, object.object, 0);
  }

  void ChildrenListed(const std::string& object, const debugger::VarChildren& page) override {
    const auto found = listing.find(object);
    if (found == listing.end()) return;
    auto [item, from] = found->second;
    listing.erase(found);
    std::vector<debugger::VarChild> children;
    QTreeWidgetItem* owner = DebugPanels::IsMoreRow(item) ? item->parent() : item;
    for (const auto& child : page.children) {
      // C++ classes put their members under "public" and "private": shown as the class's own.
      if (debugger::IsAccessLabel(child)) {
        listing[child.object] = {owner, 0};
        if (auto* session = Session()) session->ListChildren(child.object, 0, debugger::kPageSize);
      } else {
        children.push_back(child);
      }
    }
    form.DebugPanels1->AddChildren(item, children, page.more,
                                   from + static_cast<int>(page.children.size()));
  }

  void CommandFailed(const std::string& message) override {
    form.SetStatus(message);
    Tell(message);
  }

  void Failed(const std::string& message) override {
    form.SetStatus(message);
    Tell(message);
    form.EndDebugging();
  }

  void List(QTreeWidgetItem* item, const std::string& object, int from) {
    auto* session = Session();
    if (session == nullptr) return;
    listing[object] = {item, from};
    session->ListChildren(object, from, from + debugger::kPageSize);
  }

  void WantChildren(QTreeWidgetItem* item) {
    auto* session = Session();
    if (session == nullptr || session->state() != debugger::DebugSession::State::Stopped) return;
    if (DebugPanels::IsMoreRow(item)) {
      List(item, DebugPanels::ObjectOf(item), DebugPanels::NextFromOf(item));
      return;
    }
    const std::string object = DebugPanels::ObjectOf(item);
    if (!object.empty()) {
      List(item, object, 0);
      return;
    }
    const std::string expression = DebugPanels::ExpressionOf(item);
    creating[expression] = item;
    session->CreateVarObject(expression);
  }
};

TForm1::~TForm1() {
  delete debug_;
  debug_ = nullptr;
}

void TForm1::InstallDebugger() {
  debug_ = new DebugState(*this);
  debug_->makeConsole = [] { return platform::MakeDebugConsole(AppState.ProgramDir); };
  // The editor beside the panels, in the place the editor had above the messages.
  const int index = Splitter2->indexOf(SynEdit1);
  SplitterDebug = new QSplitter(Qt::Horizontal);
  SplitterDebug->setObjectName(QStringLiteral("SplitterDebug"));
  SplitterDebug->setChildrenCollapsible(false);
  Splitter2->insertWidget(index, SplitterDebug);
  SplitterDebug->addWidget(SynEdit1);
  DebugPanels1 = new DebugPanels(SplitterDebug);
  DebugPanels1->SetRowFont(MessagePanel1->List()->font());
  SplitterDebug->addWidget(DebugPanels1);
  SplitterDebug->setStretchFactor(0, 3);
  SplitterDebug->setStretchFactor(1, 1);
  Splitter2->setStretchFactor(index, 3);
  DebugPanels1->hide();
  debug_marks::SetUp(*SynEdit1, debug_marks::ColoursFor(CurrentTheme()));

  connect(SynEdit1, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    if (margin == editor_ids::kBookmarkMargin) RunGuarded(this, [&] { ToggleBreakpointAt(line); });
  });
  connect(DebugPanels1, &DebugPanels::ChildrenWanted, this, [this](QTreeWidgetItem* item) {
    RunGuarded(this, [&] { debug_->WantChildren(item); });
  });
  connect(DebugPanels1, &DebugPanels::FrameChosen, this, [this](int level) {
    RunGuarded(this, [&] {
      if (auto* session = debug_->Session()) session->SelectFrame(level);
    });
  });
  connect(DebugPanels1, &DebugPanels::WatchesChanged, this,
          [this] { RunGuarded(this, [&] { debug_->EvaluateWatches(); }); });
  connect(&debug_->consoleWait, &QTimer::timeout, this,
          [this] { RunGuarded(this, [&] { StartDebugSession(); }); });
  connect(&debug_->inputHint, &QTimer::timeout, this,
          [this] { RunGuarded(this, [&] { debug_->CheckInput(); }); });
  SynEdit1->installEventFilter(this);
}

bool TForm1::Debugging() const { return debug_ && debug_->shown; }

void TForm1::SetDebugConsoleForTesting(
    std::function<std::unique_ptr<platform::DebugConsole>()> make) {
  debug_->makeConsole = std::move(make);
}

void TForm1::SetGdbForTesting(std::string gdb) { debug_->gdbForTesting = std::move(gdb); }

void TForm1::SetGdbBoundForTesting(std::chrono::milliseconds bound) {
  debug_->boundForTesting = bound;
}

void TForm1::ToggleBreakpointAt(int line) {
  if (line < 0 || line >= SynEdit1->lines()) return;
  const bool on = debug_marks::ToggleBreakpoint(*SynEdit1, line);
  auto* session = debug_->Session();
  if (session == nullptr) return;
  if (on) {
    debug_->requests[session->InsertBreakpoint(debug_->source, line + 1)] = line;
    return;
  }
  for (auto it = debug_->numbers.begin(); it != debug_->numbers.end();) {
    if (it->second == line) {
      session->DeleteBreakpoint(it->first);
      it = debug_->numbers.erase(it);
    } else {
      ++it;
    }
  }
}

void TForm1::DebugBreakpointClick() {
  int line = 0;
  int index = 0;
  SynEdit1->getCursorPosition(&line, &index);
  ToggleBreakpointAt(line);
}

void TForm1::DebugStartClick() {
  if (auto* session = debug_->Session(); session != nullptr && debug_->shown) {
    if (session->state() == debugger::DebugSession::State::Stopped) session->Continue();
    return;
  }
  if (debug_->consoleWait.isActive() || buildRunning_) return;
  if (RadioButton3->isChecked()) {
    SetStatus("Отлаживать можно программу на C или C++, а не заголовочный файл.");
    return;
  }
  EndDebugging();
  if (!EnsureSourceNamed()) return;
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
    return;
  }
  if (!built) return;

  const auto& os = platform::NativeValues();
  const bool windows = IsWindows();
  std::string gdb = debug_->gdbForTesting;
  if (gdb.empty()) {
    try {
      gdb = debugger::FindGdb(AppState.CompilerDir, platform::ToolSearchPath(), windows,
                              [](const std::string& name) {
                                return platform::ProgramFileStateOf(name) ==
                                       platform::ProgramFileState::Program;
                              });
    } catch (const debugger::GdbNotFoundError& missing) {
      SetStatus("Отладчик gdb не найден.");
      debug_->Tell(missing.what());
      Ui().Message(this, QString::fromUtf8(missing.what()));
      return;
    }
  }
  debug_->gdb = gdb;
  debug_->source = AppState.CurrentFile;
  debug_->folder = platform::DirectoryPart(AppState.CurrentFile, os.pathStyle);
  const std::string stem =
      buildtools::StemOf(buildtools::SourceNameOf(AppState.CurrentFile, os), CutOf(kind));
  debug_->program = buildtools::OutputNameOf(stem, os);
  debug_->console = debug_->makeConsole();
  debug_->console->Open(stem);
  debug_->consoleWaited = 0;
  SetStatus("Открывается консоль программы...");
  debug_->consoleWait.start();
  StartDebugSession();
}

// Once the console is there: gdb, the breakpoints, and the program's start.
void TForm1::StartDebugSession() {
  if (!debug_->console) {
    debug_->consoleWait.stop();
    return;
  }
  std::optional<std::string> device;
  try {
    device = debug_->console->Device();
  } catch (...) {
    debug_->consoleWait.stop();
    EndDebugging();
    throw;
  }
  if (!device) {
    debug_->consoleWaited += debug_->consoleWait.interval();
    if (debug_->consoleWaited < kConsoleBoundMs) return;
    debug_->consoleWait.stop();
    EndDebugging();
    SetStatus("Консоль программы не открылась. Отладка не начата.");
    return;
  }
  debug_->consoleWait.stop();
  debugger::SessionOptions options;
  options.sourceFolder = debug_->folder;
  options.workDir = debug_->folder;
  options.windows = IsWindows();
  options.consoleTty = *device;
  if (debug_->boundForTesting.count() > 0) options.commandBound = debug_->boundForTesting;
  try {
    debug_->driver.Start(debugger::GdbArgv(debug_->gdb, debug_->program), debug_->folder, options);
  } catch (const platform::ProcessError& error) {
    EndDebugging();
    const std::string text = "Не удалось запустить отладчик gdb (" + debug_->gdb + "): " + error.what();
    SetStatus(text);
    debug_->Tell(text);
    return;
  }
  auto* session = debug_->Session();
  debug_->requests.clear();
  debug_->numbers.clear();
  for (int line : debug_marks::BreakpointLines(*SynEdit1)) {
    debug_->requests[session->InsertBreakpoint(debug_->source, line + 1)] = line;
  }
  session->Run();
  debug_->shown = true;
  SynEdit1->setReadOnly(true);
  DebugPanels1->Clear();
  DebugPanels1->show();
  SetStatus("Отладка: программа запускается...");
}

void TForm1::DebugStepIntoClick() {
  if (auto* session = debug_->Session()) session->StepInto();
}

void TForm1::DebugStepOverClick() {
  if (auto* session = debug_->Session()) session->StepOver();
}

void TForm1::DebugStepOutClick() {
  if (auto* session = debug_->Session()) session->StepOut();
}

void TForm1::DebugRunToCaretClick() {
  auto* session = debug_->Session();
  if (session == nullptr) return;
  int line = 0;
  int index = 0;
  SynEdit1->getCursorPosition(&line, &index);
  session->RunToLine(debug_->source, line + 1);
}

void TForm1::DebugStopClick() {
  if (!Debugging() && !debug_->consoleWait.isActive() && !debug_->console) {
    SetStatus("Отладка не идёт.");
    return;
  }
  const bool wasDebugging = Debugging();
  EndDebugging();
  if (wasDebugging) {
    SetStatus("Отладка остановлена по просьбе ученика.");
    debug_->Tell("Отладка остановлена по просьбе ученика.");
  }
}

void TForm1::EndDebuggingKeepingConsole() {
  debug_->inputHint.stop();
  debug_->consoleWait.stop();
  debug_->ForgetObjects();
  debug_->driver.End();
  debug_->shown = false;
  debug_->requests.clear();
  debug_->numbers.clear();
  debug_marks::ClearRun(*SynEdit1);
  SynEdit1->setReadOnly(false);
  DebugPanels1->hide();
}

void TForm1::EndDebugging() {
  if (!debug_) return;
  EndDebuggingKeepingConsole();
  if (debug_->console) debug_->console->Close();
  debug_->console.reset();
}

// While debugging the text stays as gdb knows it: a key that would change it asks first.
bool TForm1::DebugEditorKey(QEvent* event) {
  if (!Debugging() || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const bool edits = typed ||
                     key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                     key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                     key->key() == Qt::Key_Tab || key->matches(QKeySequence::Paste) ||
                     key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
                     key->matches(QKeySequence::Redo);
  if (!edits) return false;
  bool end = false;
  RunGuarded(this, [&] { end = Ui().AskEndDebuggingToEdit(this); });
  if (!end) return true;
  EndDebugging();
  SetStatus("Отладка закончена: текст можно править.");
  return false;  // the key goes on into the now writable text
}
