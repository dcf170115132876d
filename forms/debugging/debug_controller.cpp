// The debugger's controller: gdb's session started and driven, its reports shown in the editor and panels.
#include "forms/debugging/debug_controller.h"

#include <QKeyEvent>
#include <QListView>
#include <QLoggingCategory>
#include <QSplitter>
#include <QTreeWidget>
#include <algorithm>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "debugger/gdb_commands.h"
#include "debugger/gdb_locate.h"
#include "editor/debug_marks.h"
#include "editor/diagnostic_marks.h"
#include "editor/editor_component.h"
#include "editor/editor_ids.h"
#include "forms/debugging/debug_panels.h"
#include "forms/panels/message_panel.h"
#include "forms/services/app_theme.h"
#include "forms/services/command_runner.h"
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
// Compared with runningFor_, which grows by 250 at each look, so the guess comes at the fourth
// look: 250, 500, 750, 1000.
constexpr int kInputHintMs = 1000;
// A program held stopped by gdb and killed from outside is noticed by gdb only at the next
// command: its process is looked at this often meanwhile.
constexpr int kAliveCheckMs = 300;

constexpr const char* kRunningHint =
    "Программа выполняется: прервите её (Ctrl+F6) или дождитесь точки останова";

bool IsWindows() { return platform::NativeValues().pathStyle == platform::PathStyle::Windows; }

// Folds byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// The driver gets this object as its listener, so what the session reports comes back through the
// private overrides below. Timers and signals enter through RunGuarded instead.
DebugController::DebugController(DebugHost host, QSplitter* around, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      editor_(*host_.editor),
      driver_(static_cast<debugger::SessionListener&>(*this)) {
  // Each tick calls StartSession again, which asks the console for its device until it has one or
  // kConsoleBoundMs has passed.
  consoleWait_.setInterval(20);
  inputHint_.setInterval(kInputCheckMs);
  makeConsole_ = [] { return platform::MakeDebugConsole(AppState.ProgramDir); };
  // The editor beside the panels, in the place the editor had above the messages.
  const int index = around->indexOf(&editor_);
  // The order matters: the new splitter is inserted at the editor's index first, and adding the
  // editor to it then takes the editor out of `around`. The splitter is left at exactly that
  // index.
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName(QStringLiteral("SplitterDebug"));
  splitter_->setChildrenCollapsible(false);
  around->insertWidget(index, splitter_);
  splitter_->addWidget(&editor_);
  panels_ = new DebugPanels(splitter_);
  panels_->SetRowFont(host_.messages->List()->font());
  splitter_->addWidget(panels_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 1);
  around->setStretchFactor(index, 3);
  // Hidden until StartSession has a program to show; EndKeepingConsole hides the panels again.
  panels_->hide();
  debug_marks::SetUp(editor_, debug_marks::ColoursFor(CurrentTheme()));

  QWidget* window = host_.window;
  connect(&editor_, &QsciScintilla::marginClicked, this,
          [this, window](int margin, int line, Qt::KeyboardModifiers) {
            if (margin != editor_ids::kBookmarkMargin) return;
            // A compiler message's mark leads to its message; it is no place for a dot.
            if (diagnostic_marks::HasMark(editor_, line)) {
              RunGuarded(window, [&] { host_.showMessageAt(line); });
              return;
            }
            RunGuarded(window, [&] { ToggleBreakpointAt(line); });
          });
  connect(panels_, &DebugPanels::ChildrenWanted, this, [this, window](QTreeWidgetItem* item) {
    RunGuarded(window, [&] { WantChildren(item); });
  });
  connect(panels_, &DebugPanels::FrameChosen, this, [this, window](int level) {
    RunGuarded(window, [&] {
      if (auto* session = Session()) session->SelectFrame(level);
    });
  });
  connect(panels_, &DebugPanels::WatchesChanged, this,
          [this, window] { RunGuarded(window, [&] { EvaluateWatches(); }); });
  connect(&consoleWait_, &QTimer::timeout, this,
          [this, window] { RunGuarded(window, [&] { StartSession(); }); });
  connect(&inputHint_, &QTimer::timeout, this,
          [this, window] { RunGuarded(window, [&] { CheckInput(); }); });
  aliveCheck_.setInterval(kAliveCheckMs);
  connect(&aliveCheck_, &QTimer::timeout, this,
          [this, window] { RunGuarded(window, [&] { CheckAlive(); }); });
}

// Abort kills gdb and the program at once, without End's wait for an orderly exit. Called here, it
// runs while the other members still exist.
DebugController::~DebugController() { driver_.Abort(); }

void DebugController::SetConsoleMaker(
    std::function<std::unique_ptr<platform::DebugConsole>()> make) {
  makeConsole_ = std::move(make);
}

// True when the frame lies in the debugged source: the file names must match, without regard to
// case on Windows, and a full name must also lie in the source's folder. It decides whether a line
// number may be used in the editor.
bool DebugController::IsPupilsFile(const debugger::Frame& frame) const {
  // Editor marks need a line counted from 1; a frame without one has no place in the text.
  if (frame.line <= 0) return false;
  const bool windows = IsWindows();
  const std::string name = frame.fullname.empty() ? frame.file : frame.fullname;
  const auto style = platform::PathStyle::Windows;  // splits at both delimiters
  std::string shownName = platform::FileNamePart(name, style);
  std::string sourceName = platform::FileNamePart(target_.source, style);
  if (windows) {
    shownName = Lower(shownName);
    sourceName = Lower(sourceName);
  }
  if (shownName != sourceName) return false;
  // With only a short name from gdb the folder cannot be compared, so the matching file name is
  // enough.
  return frame.fullname.empty() || debugger::InSourceFolder(frame.fullname, target_.folder, windows);
}

// Adds a message row and shows the message panel. `line` counts from 1; 0 means the row leads to
// no place in the text.
void DebugController::Tell(const std::string& text, int line) {
  qCInfo(lcDebugger).noquote() << QString::fromStdString(text);
  buildtools::LogLine row;
  row.kind = buildtools::LogLineKind::Result;
  row.text = text;
  MessagePanel::Place place;
  place.inCurrentFile = line > 0;
  place.line = line;
  host_.messages->Append(std::move(row), place);
  host_.messages->show();
}

// Drops everything tied to the rows of the variables shown so far. Called before new variables are
// set and before the session ends.
void DebugController::ForgetObjects() {
  // Both maps hold bare pointers to rows. Once they are cleared, an answer still on its way finds
  // no entry in ChildrenListed or VarObjectCreated and is ignored, so it cannot touch an old row.
  listing_.clear();
  creating_.clear();
  if (auto* session = Session()) {
    // Only the objects made for whole expressions are deleted by name: gdb deletes an object's
    // children together with it.
    for (const auto& object : roots_) session->DeleteVarObject(object);
  }
  roots_.clear();
}

void DebugController::EvaluateWatches() {
  auto* session = Session();
  // gdb evaluates expressions in a stopped program, so a watch added while it runs gets its value
  // at the next stop, when Stopped calls this again.
  if (session == nullptr || session->state() != debugger::DebugSession::State::Stopped) return;
  for (const auto& expression : panels_->WatchExpressions()) session->Evaluate(expression);
}

// --- what the session reports

void DebugController::Running() {
  SetStatus("Программа выполняется...");
  // Lines count from 0 here, so -1 stands for no line: while the program runs there is no current
  // one.
  debug_marks::ShowCurrentLine(editor_, -1);
  // Counted anew for each run, so time spent before the last stop does not bring the input hint
  // early.
  runningFor_ = 0;
  inputHint_.start();
}

void DebugController::ProgramStarted(long processId) {
  // CheckAlive and CheckInput both look at this process; EndKeepingConsole sets it back to 0.
  programId_ = processId;
  aliveCheck_.start();
}

void DebugController::CheckAlive() {
  if (!shown_ || programId_ <= 0) {
    aliveCheck_.stop();
    return;
  }
  // A running program's end gdb tells by itself (and a program that just exited is a
  // zombie until gdb has heard of it): only a stopped one is looked at.
  auto* session = Session();
  if (session == nullptr || session->state() != debugger::DebugSession::State::Stopped) return;
  if (platform::ProcessAlive(programId_)) return;
  const std::string text = "Программа завершена извне: её процесс закрыт. Отладка остановлена.";
  // Unlike an end reported by gdb, this closes the console too.
  End();
  SetStatus(text);
  Tell(text);
}

void DebugController::CheckInput() {
  auto* session = Session();
  // The timer is started by Running and stops itself here as soon as the program is no longer
  // running.
  if (session == nullptr || session->state() != debugger::DebugSession::State::Running) {
    inputHint_.stop();
    return;
  }
  runningFor_ += kInputCheckMs;
  // An empty answer means the system cannot tell; only then does the running time decide.
  const std::optional<bool> waits = platform::WaitsForInput(programId_);
  const bool waiting = waits ? *waits : runningFor_ >= kInputHintMs;
  if (waiting) {
    SetStatus("Программа ждёт ввода в консоли");
  } else if (host_.statusText() == QStringLiteral("Программа ждёт ввода в консоли")) {
    // Only the input hint is taken back: any other status set meanwhile, such as the one from
    // Pause, stays in this branch.
    SetStatus("Программа выполняется...");
  }
}

// The keyboard back to the window after a stop: the next F8 must not go into the
// program's console as "^[[19~".
void DebugController::TakeKeyboard() {
  QWidget* window = host_.window;
  // Raising a minimized window does not restore it, so that is done first.
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  editor_.setFocus(Qt::OtherFocusReason);
}

void DebugController::Stopped(const debugger::StopView& view) {
  inputHint_.stop();
  // Kept because VariablesOfFrame later gets only a level and looks up that frame's line here.
  last_ = view;
  TakeKeyboard();
  if (view.event.Ended()) {
    SetStatus(view.status);
    Tell(view.status);
    // gdb goes; the console stays for the pupil to read until the next start.
    EndKeepingConsole();
    return;
  }
  // Must come before the panels get the new variables, as the pending requests still point at the
  // old rows.
  ForgetObjects();
  panels_->SetFrames(view.frames, view.selected);
  panels_->SetVariables(view.variables);
  // The selected frame of the stack is preferred; without a stack the frame in the stop event
  // itself is used, and that may be missing too.
  const debugger::Frame* frame =
      view.frames.empty() ? (view.event.frame ? &*view.event.frame : nullptr)
                          : &view.frames[static_cast<std::size_t>(view.selected)];
  // SIGINT is how a program is interrupted and SIGTRAP is a debugger's trap, so neither is marked
  // as a crash; another signal, such as SIGSEGV, is.
  const bool crash = view.event.kind == debugger::StopEvent::Kind::Signal &&
                     view.event.signalName != "SIGINT" && view.event.signalName != "SIGTRAP";
  const int line = frame != nullptr && IsPupilsFile(*frame) ? frame->line : 0;
  debug_marks::ShowCurrentLine(editor_, line - 1, crash);
  // The note goes beside the line that made the changes, which need not be the line the program
  // now stands on.
  if (view.changedLine && !view.changes.empty() && IsPupilsFile(*view.changedLine)) {
    debug_marks::ShowLineNote(editor_, view.changedLine->line - 1,
                              QString::fromStdString(view.changes));
  } else {
    debug_marks::ShowLineNote(editor_, -1, {});
  }
  SetStatus(view.status);
  Tell(view.changes.empty() ? view.status : view.status + "; изменилось: " + view.changes, line);
  EvaluateWatches();
}

// Matches gdb's answer to the line asked for and moves the dot if gdb chose another line.
void DebugController::BreakpointSet(int request, const debugger::Breakpoint& bp,
                                    const std::string& note) {
  const auto found = requests_.find(request);
  if (found == requests_.end()) return;  // gdb's own later news of a breakpoint
  const int asked = found->second;
  requests_.erase(found);
  int line = bp.line > 0 ? bp.line - 1 : asked;
  if (line != asked && !debug_marks::HasBreakpoint(editor_, line)) {
    debug_marks::SetBreakpoint(editor_, asked, false);
    debug_marks::SetBreakpoint(editor_, line, true);
  } else if (line != asked) {
    // The target line already has a dot, so the asked one is just removed. Two of gdb's numbers
    // may then share a line, which ToggleBreakpointAt allows for.
    debug_marks::SetBreakpoint(editor_, asked, false);
  }
  numbers_[bp.number] = line;
  if (!note.empty()) {
    SetStatus(note);
    Tell(note, line + 1);
  }
}

void DebugController::BreakpointFailed(int request, const std::string& message) {
  const auto found = requests_.find(request);
  if (found == requests_.end()) return;
  const int line = found->second;
  requests_.erase(found);
  // gdb holds no breakpoint there, so the dot must not go on promising a stop.
  debug_marks::SetBreakpoint(editor_, line, false);
  const std::string text =
      "Точка останова на строке " + std::to_string(line + 1) + " не поставлена: " + message;
  SetStatus(text);
  Tell(text, line + 1);
}

void DebugController::Evaluated(const std::string& expression, const std::string& value,
                                bool ok) {
  panels_->SetWatchValue(expression, value, ok);
}

void DebugController::VariablesOfFrame(int level,
                                       const std::vector<debugger::Variable>& variables) {
  // Choosing another frame replaces the variables just as a stop does, so the old rows' objects
  // and requests go first.
  ForgetObjects();
  panels_->SetVariables(variables);
  for (const auto& frame : last_.frames) {
    if (frame.level != level) continue;
    // A frame outside the pupil's file takes the current-line mark away instead of marking an
    // unrelated line.
    debug_marks::ShowCurrentLine(editor_, IsPupilsFile(frame) ? frame.line - 1 : -1);
  }
  EvaluateWatches();
}

// Second step of opening a row: the new object is tied to the row that waited for it, and its
// first page of children is asked for.
void DebugController::VarObjectCreated(const std::string& expression,
                                       const debugger::VarChild& object) {
  const auto found = creating_.find(expression);
  if (found == creating_.end()) return;
  QTreeWidgetItem* item = found->second;
  creating_.erase(found);
  DebugPanels::SetObject(item, object.object);
  // Remembered so that ForgetObjects can delete it in gdb.
  roots_.push_back(object.object);
  List(item, object.object, 0);
}

void DebugController::ChildrenListed(const std::string& object,
                                     const debugger::VarChildren& page) {
  const auto found = listing_.find(object);
  if (found == listing_.end()) return;
  // The entry is copied out before it is erased; `from` is the index of this page's first child.
  auto [item, from] = found->second;
  listing_.erase(found);
  std::vector<debugger::VarChild> children;
  // A "more" row only stands for the next page; the children belong to its parent.
  QTreeWidgetItem* owner = DebugPanels::IsMoreRow(item) ? item->parent() : item;
  for (const auto& child : page.children) {
    // C++ classes put their members under "public" and "private": shown as the class's own.
    if (debugger::IsAccessLabel(child)) {
      // The label gets no row. Its own children are asked for and filed under the owner, so they
      // come back through this method as if they were the owner's.
      listing_[child.object] = {owner, 0};
      if (auto* session = Session()) session->ListChildren(child.object, 0, debugger::kPageSize);
    } else {
      children.push_back(child);
    }
  }
  // The next page starts after all children gdb sent, labels included, since gdb counts those too.
  // From 20 with 20 children, two of them labels, the next start is 40, not 38.
  panels_->AddChildren(item, children, page.more, from + static_cast<int>(page.children.size()));
}

// One command failed, but the session goes on; Failed below is the report that ends it.
void DebugController::CommandFailed(const std::string& message) {
  SetStatus(message);
  Tell(message);
}

void DebugController::Failed(const std::string& message) {
  SetStatus(message);
  Tell(message);
  // The driver has already released gdb before it reports this, so here End mainly resets the
  // editor, the panels and the console.
  End();
}

void DebugController::List(QTreeWidgetItem* item, const std::string& object, int from) {
  auto* session = Session();
  if (session == nullptr) return;
  // Entered before the request is sent, because the answer names only the object and finds its row
  // through this map.
  listing_[object] = {item, from};
  session->ListChildren(object, from, from + debugger::kPageSize);
}

// Opens a row by what is known of it: a "more" row asks for the next page, a row with an object
// for its first page, and a row with only an expression must first have an object made.
void DebugController::WantChildren(QTreeWidgetItem* item) {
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
  // VarObjectCreated picks the row up by this expression and then lists its children.
  creating_[expression] = item;
  session->CreateVarObject(expression);
}

// --- the commands

void DebugController::ToggleBreakpointAt(int line) {
  if (line < 0 || line >= editor_.lines()) return;
  // The dot alone is enough while nothing is debugged: StartSession reads all dots and sets them
  // in gdb.
  const bool on = debug_marks::ToggleBreakpoint(editor_, line);
  auto* session = Session();
  if (session == nullptr) return;
  if (on) {
    // The answer comes later under this request number; until then gdb's own number for the
    // breakpoint is unknown.
    requests_[session->InsertBreakpoint(target_.source, line + 1)] = line;
    return;
  }
  for (auto it = numbers_.begin(); it != numbers_.end();) {
    if (it->second == line) {
      session->DeleteBreakpoint(it->first);
      it = numbers_.erase(it);
    } else {
      ++it;
    }
  }
}

void DebugController::ToggleBreakpointAtCaret() {
  int line = 0;
  int index = 0;
  editor_.getCursorPosition(&line, &index);
  ToggleBreakpointAt(line);
}

void DebugController::StartOrContinue() {
  if (auto* session = Session(); session != nullptr && shown_) {
    if (session->state() == debugger::DebugSession::State::Stopped) {
      session->Continue();
    } else {
      SetStatus("Программа уже выполняется: прервать её — Ctrl+F6");
    }
    return;
  }
  Start(false);
}

void DebugController::Start(bool stopInMain) {
  // A start is already waiting for its console; a second one would throw that console away.
  if (consoleWait_.isActive()) return;
  stopInMain_ = stopInMain;
  // Also closes a console that was left open for reading after the previous program ended.
  End();
  const std::optional<DebugTarget> target = host_.build();
  // No program was built; the window has already told the pupil why.
  if (!target) return;

  std::string gdb = gdbForTesting_;
  if (gdb.empty()) {
    try {
      gdb = debugger::FindGdb(AppState.CompilerDir, platform::ToolSearchPath(), IsWindows(),
                              [](const std::string& name) {
                                // A candidate counts only if it is really a program file, not just
                                // an existing name.
                                return platform::ProgramFileStateOf(name) ==
                                       platform::ProgramFileState::Program;
                              });
    } catch (const debugger::GdbNotFoundError& missing) {
      SetStatus("Отладчик gdb не найден.");
      Tell(missing.what());
      Ui().Message(host_.window, QString::fromUtf8(missing.what()));
      return;
    }
  }
  gdb_ = gdb;
  target_ = *target;
  console_ = makeConsole_();
  console_->Open(target_.stem);
  consoleWaited_ = 0;
  SetStatus("Открывается консоль программы...");
  consoleWait_.start();
  // The first look is made at once; the timer repeats it only while the console is not ready.
  StartSession();
}

// Once the console is there: gdb, the breakpoints, and the program's start.
void DebugController::StartSession() {
  // The console was closed while a tick was still due.
  if (!console_) {
    consoleWait_.stop();
    return;
  }
  std::optional<std::string> device;
  try {
    device = console_->Device();
  } catch (...) {
    // Stopped before the exception goes on, or the next tick would run into it again.
    consoleWait_.stop();
    End();
    throw;
  }
  if (!device) {
    // Each vain look counts as 20 ms, the first one included, so the start is given up at the
    // 500th: 500 * 20 = 10000.
    consoleWaited_ += consoleWait_.interval();
    if (consoleWaited_ < kConsoleBoundMs) return;
    consoleWait_.stop();
    End();
    SetStatus("Консоль программы не открылась. Отладка не начата.");
    return;
  }
  consoleWait_.stop();
  debugger::SessionOptions options;
  options.sourceFolder = target_.folder;
  options.workDir = target_.folder;
  options.windows = IsWindows();
  options.consoleTty = *device;
  // Zero means no bound was set by a test, and the session keeps its default.
  if (boundForTesting_.count() > 0) options.commandBound = boundForTesting_;
  try {
    driver_.Start(debugger::GdbArgv(gdb_, target_.program), target_.folder, options);
  } catch (const platform::ProcessError& error) {
    End();
    const std::string text = "Не удалось запустить отладчик gdb (" + gdb_ + "): " + error.what();
    SetStatus(text);
    Tell(text);
    return;
  }
  auto* session = Session();
  // Request and breakpoint numbers belong to one gdb session; entries of an earlier one would
  // match the wrong lines.
  requests_.clear();
  numbers_.clear();
  for (int line : debug_marks::BreakpointLines(editor_)) {
    // All breakpoints are sent before Run, so the program cannot pass a line before its breakpoint
    // is asked for.
    requests_[session->InsertBreakpoint(target_.source, line + 1)] = line;
  }
  session->Run(stopInMain_);
  // From here Debugging() is true and the commands act on the session instead of starting one.
  shown_ = true;
  // gdb's line numbers refer to the text as it was built, so the text must not shift under the
  // marks.
  editor_.setReadOnly(true);
  panels_->Clear();
  panels_->show();
  SetStatus("Отладка: программа запускается...");
}

debugger::DebugSession* DebugController::StoppedSession() {
  auto* session = Session();
  if (session == nullptr || !shown_) {
    // Before the start a step starts, as in other editors: the program stops in main.
    if (consoleWait_.isActive()) {
      SetStatus("Отладка запускается...");
    } else {
      // The step itself is not carried out: the stop in main takes its place, and the caller gets
      // no session.
      Start(true);
    }
    return nullptr;
  }
  if (session->state() != debugger::DebugSession::State::Stopped) {
    SetStatus(kRunningHint);
    return nullptr;
  }
  return session;
}

void DebugController::StepInto() {
  if (auto* session = StoppedSession()) session->StepInto();
}

void DebugController::StepOver() {
  if (auto* session = StoppedSession()) session->StepOver();
}

void DebugController::StepOut() {
  if (auto* session = StoppedSession()) session->StepOut();
}

void DebugController::Pause() {
  auto* session = Session();
  if (session == nullptr || !shown_) {
    SetStatus("Отладка не идёт.");
    return;
  }
  if (session->state() != debugger::DebugSession::State::Running) {
    SetStatus("Программа и так остановлена.");
    return;
  }
  // This only asks for the stop; the marks and panels change when Stopped is reported.
  session->Interrupt();
  SetStatus("Программа прерывается...");
}

void DebugController::RunToCaret() {
  auto* session = StoppedSession();
  // Before the start this begins debugging with a stop in main; the caret's line is not
  // remembered.
  if (session == nullptr) return;
  int line = 0;
  int index = 0;
  editor_.getCursorPosition(&line, &index);
  session->RunToLine(target_.source, line + 1);
}

void DebugController::Stop() {
  // Three things can be ended: a debugged program, a start waiting for its console, or a console
  // left open after the program ended.
  if (!Debugging() && !consoleWait_.isActive() && !console_) {
    SetStatus("Отладка не идёт.");
    return;
  }
  // Read before End, which clears it. Cancelling a start or closing a leftover console adds no
  // message.
  const bool wasDebugging = Debugging();
  End();
  if (wasDebugging) {
    SetStatus("Отладка остановлена по просьбе ученика.");
    Tell("Отладка остановлена по просьбе ученика.");
  }
}

// Brings everything but the console back to the state before the start. May be called with nothing
// running: Start does so each time through End.
void DebugController::EndKeepingConsole() {
  inputHint_.stop();
  aliveCheck_.stop();
  programId_ = 0;
  consoleWait_.stop();
  // Must come before the driver ends the session, as deleting the objects needs a live one.
  ForgetObjects();
  driver_.End();
  shown_ = false;
  requests_.clear();
  numbers_.clear();
  debug_marks::ClearRun(editor_);
  editor_.setReadOnly(false);
  panels_->hide();
}

void DebugController::End() {
  EndKeepingConsole();
  if (console_) console_->Close();
  console_.reset();
}

// While debugging the text stays as gdb knows it: a key that would change it asks first.
bool DebugController::EditorKey(QEvent* event) {
  if (!Debugging() || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl and Alt combinations are not typing, so the debugger's own shortcuts pass without a
  // question; those that edit are matched by name below.
  const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const bool edits = typed || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                     key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                     key->key() == Qt::Key_Tab || key->matches(QKeySequence::Paste) ||
                     key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
                     key->matches(QKeySequence::Redo);
  if (!edits) return false;
  // Stays false if the question itself fails, so the key is then kept from the text.
  bool end = false;
  RunGuarded(host_.window, [&] { end = Ui().AskEndDebuggingToEdit(host_.window); });
  if (!end) return true;
  End();
  SetStatus("Отладка закончена: текст можно править.");
  return false;  // the key goes on into the now writable text
}
