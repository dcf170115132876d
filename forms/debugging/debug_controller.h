// The debugger in the main window: the program under gdb, the panels, the marks in the editor and the console.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debug_session.h"
#include "forms/debugging/debug_driver.h"

class DebugPanels;
class EditorComponent;
class MessagePanel;
class QEvent;
class QSplitter;
class QTreeWidgetItem;
class QWidget;

namespace platform {
class DebugConsole;
}

// A program built for debugging.
struct DebugTarget {
  std::string source;   // the pupil's file
  std::string folder;   // its folder: gdb's working directory
  std::string program;  // the program's name relative to `folder`
  std::string stem;     // the console's title
};

// What the debugger needs of the main window.
struct DebugHost {
  QWidget* window = nullptr;  // raised after every stop; the parent of questions
  EditorComponent* editor = nullptr;
  MessagePanel* messages = nullptr;
  std::function<void(const std::string&)> setStatus;
  std::function<QString()> statusText;
  // Saves the text and builds it for the debugger; nothing when no program was built
  // (the window has said why).
  std::function<std::optional<DebugTarget>()> build;
  // Shows the compiler's message whose mark is on `line` (from 0).
  std::function<void(int line)> showMessageAt;
};

// One debugging at a time, started, driven and ended by the main window's commands. It
// hears the session and shows what it reports; no exception leaves its slots.
class DebugController : public QObject, private debugger::SessionListener {
  Q_OBJECT

 public:
  // Puts the panels beside the editor, in the editor's place in `around`.
  DebugController(DebugHost host, QSplitter* around, QObject* parent = nullptr);
  ~DebugController() override;

  DebugPanels* Panels() const { return panels_; }
  QSplitter* Splitter() const { return splitter_; }

  // The commands (F6, F7, F8, Shift+F8, Ctrl+F8, Ctrl+F6, F2, Ctrl+F2). A step before
  // the start starts, stopping in main; while the program runs, it says how to stop it.
  void StartOrContinue();
  void StepInto();
  void StepOver();
  void StepOut();
  void RunToCaret();
  // Interrupts the running program; the stop shows the pupil's line it was in.
  void Pause();
  void ToggleBreakpointAtCaret();
  void ToggleBreakpointAt(int line);
  void Stop();

  // A program is being debugged (gdb runs, the panels are shown).
  bool Debugging() const { return shown_; }
  // Ends the program being debugged, gdb and its console; the editor is writable again.
  void End();
  // The same, the console left open for the pupil to read.
  void EndKeepingConsole();
  // A key for the editor while debugging: true when it is kept from the text.
  bool EditorKey(QEvent* event);

  // Tests: the program's console, the gdb to start, and how long gdb may keep silent.
  void SetConsoleMaker(std::function<std::unique_ptr<platform::DebugConsole>()> make);
  void SetGdb(std::string gdb) { gdbForTesting_ = std::move(gdb); }
  void SetBound(std::chrono::milliseconds bound) { boundForTesting_ = bound; }

 private:
  debugger::DebugSession* Session() const { return driver_.Session(); }
  // The session when the program is stopped; otherwise nothing, with the start begun or
  // the reason told.
  debugger::DebugSession* StoppedSession();
  void Start(bool stopInMain);
  void StartSession();
  void TakeKeyboard();
  bool IsPupilsFile(const debugger::Frame& frame) const;
  void Tell(const std::string& text, int line = 0);
  void SetStatus(const std::string& text) { host_.setStatus(text); }
  void ForgetObjects();
  void EvaluateWatches();
  void CheckInput();
  void CheckAlive();
  void List(QTreeWidgetItem* item, const std::string& object, int from);
  void WantChildren(QTreeWidgetItem* item);

  // What the session reports.
  void Running() override;
  void ProgramStarted(long processId) override;
  void Stopped(const debugger::StopView& view) override;
  void BreakpointSet(int request, const debugger::Breakpoint& bp, const std::string& note) override;
  void BreakpointFailed(int request, const std::string& message) override;
  void Evaluated(const std::string& expression, const std::string& value, bool ok) override;
  void VariablesOfFrame(int level, const std::vector<debugger::Variable>& variables) override;
  void VarObjectCreated(const std::string& expression, const debugger::VarChild& object) override;
  void ChildrenListed(const std::string& object, const debugger::VarChildren& page) override;
  void CommandFailed(const std::string& message) override;
  void Failed(const std::string& message) override;

  DebugHost host_;
  EditorComponent& editor_;
  QSplitter* splitter_ = nullptr;
  DebugPanels* panels_ = nullptr;
  DebugDriver driver_;
  long programId_ = 0;
  int runningFor_ = 0;  // milliseconds since the program last ran on
  std::function<std::unique_ptr<platform::DebugConsole>()> makeConsole_;
  std::unique_ptr<platform::DebugConsole> console_;
  QTimer consoleWait_;
  int consoleWaited_ = 0;
  QTimer inputHint_;
  QTimer aliveCheck_;
  std::string gdbForTesting_;
  std::chrono::milliseconds boundForTesting_{0};
  // The debugging in progress.
  std::string gdb_;
  DebugTarget target_;
  std::map<int, int> requests_;  // breakpoint request -> editor line (from 0)
  std::map<int, int> numbers_;   // gdb's breakpoint number -> editor line
  debugger::StopView last_;
  bool shown_ = false;  // the debugger's panels and the read-only editor are on
  bool stopInMain_ = false;
  // Opened rows of the variables: gdb's object -> its row and the first child asked for.
  std::map<std::string, std::pair<QTreeWidgetItem*, int>> listing_;
  std::map<std::string, QTreeWidgetItem*> creating_;  // expression -> row awaiting its object
  std::vector<std::string> roots_;                    // objects to delete at the next stop
};
