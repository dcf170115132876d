// The main window: toolbar, editor, status bar, menus and every command the window runs.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/services/file_watch.h"
#include "platform/captured_process.h"
#include "platform/child_process.h"

class DebugController;
class DebugPanels;
struct DebugTarget;
class EditorComponent;
class FindBar;
class MessagePanel;
class QAction;
class QCheckBox;
class QEvent;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class RecoveryKeeper;
class QTabWidget;
class TestsController;
struct TestsHost;
class TestsPanel;
class ViewZoom;
struct BuildControls;
namespace buildtools {
class HintTable;
struct ToolStep;
struct BuildOutcome;
}  // namespace buildtools
namespace platform {
class ToolRunner;
class DebugConsole;
}

// The status bar's line after a build: "Ошибок: 2. Программа не собрана.", "Готово." or
// "Готово. Предупреждений: 1.".
std::string BuildResultText(const buildtools::BuildOutcome& outcome);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // exePath is the running program's path (command-line argument 0); args are
  // the arguments after it. Runs FormCreate before returning.
  TForm1(std::string exePath, std::vector<std::string> args, QWidget* parent = nullptr);
  ~TForm1() override;

  // Replaces the child process the build commands start (tests record with it).
  void SetProcessForTesting(std::unique_ptr<platform::ChildProcess> process);
  platform::ChildProcess& Process();

  // --- start-up and files
  void FormCreate();
  void OpenFile();
  void SpeedButton6Click();   // open
  void SpeedButton4Click();   // save
  void SpeedButton3Click();   // save as
  // --- templates and the starter file
  void SpeedButton5Click();
  void SpeedButton10Click();
  // --- code-page re-reading
  void Button4Click();        // CP866
  void Button1Click();        // CP1251
  // --- editing
  void MenuItem1Click();      // undo
  void MenuItem2Click();      // redo
  void MenuItem3Click();      // cut
  void MenuItem4Click();      // copy
  void MenuItem5Click();      // paste
  void MenuItem28Click();     // delete selection
  void MenuItem6Click();      // select all
  void Button2Click();        // font larger
  void Button3Click();        // font smaller
  void MenuItem23Click();     // exit
  // --- zoom and theme
  void MenuItemNormalSizeClick();  // Ctrl+0: the designed font size
  void MenuItemDarkThemeClick();   // "Тёмная тема" on or off, kept per user
  void FormatCodeClick();     // Ctrl+Shift+F: re-indent the text or the selected lines
  void PrintClick();          // Ctrl+P
  void SavePdfClick();        // "Сохранить как PDF..."
  // --- other windows
  void SpeedButton9Click();   // settings
  void MenuItem54Click();     // keyword list
  void MenuItem29Click();     // About
  void MenuItem30Click();     // Author
  // --- build and run
  void SpeedButton1Click();   // compile
  void SpeedButton2Click();   // run
  void SpeedButton7Click();   // compile and run
  void SpeedButton8Click();   // compile through the script
  void SpeedButton11Click();  // run through the script
  void MenuItemStopProgramClick();  // Ctrl+F2: end the programs started here that still run
  void MenuItemStopBuildClick();    // Ctrl+Shift+F9 (and Escape during a build): stop the build
  // True while the tools of a build run.
  bool BuildRunning() const { return buildRunning_; }
  // --- compiler messages
  void MenuItemMessagesClick();         // show the message panel again
  void MenuItemNextMessageClick();      // F4
  void MenuItemPreviousMessageClick();  // Shift+F4
  // Puts the caret on the place of the panel's row (a message about the current file).
  void JumpToMessage(int row);
  // Replaces the tools the direct compile runs (tests use stand-ins); not owned;
  // nullptr restores the real ones.
  void SetToolRunnerForTesting(platform::ToolRunner* runner);
  // --- tests (unit1_tests.cpp)
  void MenuItemRunTestsClick();  // Ctrl+F5 "Проверить на тестах": builds when needed, runs them all
  void MenuItemTestsClick();     // shows the tests panel
  // Whether a test run goes on; StopTests ends it (false when none ran).
  bool TestsRunning() const;
  bool StopTests();
  // Ends a test run before this returns: for what replaces the program under test (a build).
  void StopTestsAndWait();
  // --- editor aids
  void MenuItem44Click();
  void MenuItem47Click();
  void MenuItem45Click();
  void MenuItem46Click();
  void MenuItem48Click();
  void MenuItem49Click();
  void MenuItem50Click();
  void MenuItem51Click();
  void MenuItem52Click();
  void MenuItem53Click();
  void MenuItem12Click();     // console-hold lines
  void Stop();
  void MenuItem31Click();     // HTML export
  // --- find, replace, go to line
  void FindClick();          // Ctrl+F
  void ReplaceClick();       // Ctrl+H
  void FindNextClick();      // F3
  void FindPreviousClick();  // Shift+F3
  void GoToLineClick();      // Ctrl+G
  // --- recent files, dropped files, files changed by other programs
  // Opens `name` as if chosen in the open dialog, after the question about unsaved edits.
  void OpenNamedFile(const QString& name);
  // The question before other text replaces unsaved edits; false when the user cancelled
  // (or the save that "Да" asked for did not happen).
  bool MayReplaceText();
  // Asks about the current file when another program changed or deleted it since it was
  // read or saved here.
  void CheckFileOnDisk();
  QStringList RecentFileNames() const;
  // --- debugging (unit1_debug.cpp)
  void DebugStartClick();       // F6: build for the debugger and start, or continue
  void DebugStepIntoClick();    // F7
  void DebugStepOverClick();    // F8
  void DebugStepOutClick();     // Shift+F8
  void DebugRunToCaretClick();  // Ctrl+F8
  void DebugBreakpointClick();  // F2: a breakpoint on the caret's line, or none
  void DebugStopClick();        // Ctrl+F2 while debugging: the program and gdb end
  void DebugPauseClick();       // Ctrl+F6: the running program interrupted where it is
  // A program is being debugged (gdb runs, the panels are shown).
  bool Debugging() const;
  // A breakpoint on `line` (from 0) is set or taken away, as a click in the margin does.
  void ToggleBreakpointAt(int line);
  // The console the program being debugged gets (tests give a pseudo-terminal of their own).
  void SetDebugConsoleForTesting(std::function<std::unique_ptr<platform::DebugConsole>()> make);
  // The gdb to start instead of the one looked for (tests, benchmarks); empty: look for it.
  void SetGdbForTesting(std::string gdb);
  // How long gdb may leave a command unanswered (tests shorten it).
  void SetGdbBoundForTesting(std::chrono::milliseconds bound);
  QSplitter* SplitterDebug = nullptr;     // the editor beside the debugger's panels
  DebugPanels* DebugPanels1 = nullptr;    // "Переменные", "Наблюдение", "Стек вызовов"

  // --- recovery copies
  void MenuItemRecoveryCopiesClick();  // "Несохранённые копии..."
  // Shows a recovered text as unsaved edits of `name` (empty: a text never named) of
  // the kind ".c", ".cpp" or ".h": caption, file-kind buttons, name and the watch on
  // the file all follow it. Writes nothing.
  void ShowRecoveredText(const std::string& name, const std::string& kind,
                         const std::string& text);

  // Controls, by their designed names.
  QFrame* Panel1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QFrame* Panel2 = nullptr;
  EditorComponent* SynEdit1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusText = nullptr;  // the status bar's simple text
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QToolButton* SpeedButton9 = nullptr;
  QToolButton* SpeedButton10 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* Label1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  FindBar* FindBar1 = nullptr;
  QLabel* CaretText = nullptr;  // the status bar's caret position
  QMenu* RecentMenu = nullptr;  // "Файл" -> "Недавние файлы"
  QSplitter* Splitter2 = nullptr;          // the editor over the message panel
  MessagePanel* MessagePanel1 = nullptr;  // "Сообщения компилятора"
  QTabWidget* BottomTabs = nullptr;       // "Сообщения" and "Тесты" under the editor
  TestsPanel* TestsPanel1 = nullptr;      // "Тесты"
  TestsController* Tests = nullptr;       // the tests' panel and their run
  // The font size of the editor and the panels. A new panel follows it with Zoom->Attach(panel).
  ViewZoom* Zoom = nullptr;

  // The status bar's simple text.
  QString StatusBarText() const;
  // Finds a menu item or command by its designed name (MenuItem21, ...).
  QAction* Action(const QString& name) const;

  // The recovery copies of the unsaved text.
  RecoveryKeeper* Recovery() const { return recovery_; }

  // State of the save dialogs that outlives one use.
  QString SaveDialogHtmlFileName = QStringLiteral("File_export_html");

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void PlaceLabel1();
  void BuildToolbar();
  void BuildMenus();
  void BindCommands();
  // Zoom and theme: the commands, the kept size and theme (unit1_view.cpp), after BuildEditorAids.
  void BuildViewCommands();
  void ApplyZoom(int points);
  // The window's own colours (editor, menus) after the application's theme changed.
  void ApplyThemeToWindow();
  // The toolbar's hints name the keys of their commands (after every shortcut is set).
  void ShowKeysInToolTips();
  void InsertSnippetCommand(int snippet);
  BuildControls Controls();
  void SetStatus(const std::string& text);
  bool SaveBeforeClosing();
  // Find bar, caret position, recent files, drops and the file watch (after BuildMenus).
  void BuildEditorAids();
  void BuildSearchCommands();
  void BuildRecentFiles();
  void WatchCurrentFile();
  void UpdateCaretText();
  void FillRecentMenu();
  void OpenRecentFile(const QString& name);
  // Opens `name` chosen in the open dialog, dropped or picked from the recent list;
  // a name refused before loading changes nothing.
  void OpenChosenFile(const std::string& name);
  // Empties the message panel (hidden until the next build) and the editor's marks.
  void ClearMessages();
  void ReloadCurrentFile();
  // After the current file was read from disk: watched, and listed as recent.
  void AfterFileRead(bool listAsRecent);
  // Takes the first compiler found when the settings name none that works (written to the
  // user's gcc.ini, said in the status bar).
  void TakeFoundCompiler();
  // The text no longer belongs to a file: untitled until it is saved under a name.
  void ForgetCurrentFile();
  // Before the current file is written: false when the user chose not to overwrite.
  bool MayOverwriteCurrentFile();
  // Compiler messages (unit1_messages.cpp).
  void InstallMessagePanel();
  buildtools::BuildOutcome RunBuildTools(const std::vector<buildtools::ToolStep>& steps);
  void ShowBuildRefusal(const std::string& text);
  // After a build whose compiler could not be started: says what is missing and
  // where it was looked for, and opens the settings window when asked to.
  void OfferCompilerSettings(const std::string& compiler);
  int FreshOrNextMessageRow(int step);
  // A text never saved gets its name from the save dialog first, a named one the questions
  // about a file changed elsewhere and before a save that CP866 cannot store; false when
  // cancelled.
  bool EnsureSourceNamed();

  std::string exePath_;
  std::vector<std::string> args_;
  QString designedCaption_;  // shown while the text has no file
  std::unique_ptr<platform::ChildProcess> process_;
  RecoveryKeeper* recovery_ = nullptr;
  FileWatch fileWatch_;
  bool checkingFile_ = false;
  platform::ToolRunner* toolRunner_ = nullptr;
  std::shared_ptr<const buildtools::HintTable> hints_;  // read at the first build
  bool lastBuildSucceeded_ = false;
  bool compilerNotStarted_ = false;  // the last build's compiler could not be started
  // The settings' compiler folder last found to work (or replaced by a found one): checked
  // again only when the settings change.
  std::optional<std::string> compilerCheckedFor_;
  std::string pickedCompilerNote_;  // said with the next build's result
  // The last direct build of this session: which source and kind, the text it
  // was built from, and whether it made the program (unit1_build.cpp).
  struct BuiltFrom {
    std::string source;
    int cut = 0;
    std::size_t textHash = 0;
    bool succeeded = false;
    bool forDebugging = false;  // with debug information, neither stripped nor compressed
  };
  std::optional<BuiltFrom> lastBuild_;
  platform::StopFlag buildStop_;
  // The window was closed during a build and answered to stop it: it closes once the build ends.
  bool closeAfterBuild_ = false;
  buildtools::BuildOutcome RunStoppableBuild(const std::vector<buildtools::ToolStep>& steps);
  // Before a program starts: false when the user cancelled (unit1_build.cpp).
  bool MayStartAnotherProgram();
  bool ProgramIsStale(int cut);
  // Runs the program of the checked kind (F5), after asking about a copy that still runs and
  // about a program older than the text; `input`, when set, is a file the program reads as its
  // standard input, and its console then stays open after it. True when the program started.
  bool RunCheckedProgram(const std::string& input);
  bool StartProgram(const std::string& input = {});
  // True while the tools of a build run; the window is not closed under them.
  bool buildRunning_ = false;
  // Tests (unit1_tests.cpp).
  void InstallTestsPanel();
  void ShowBottomTab(int tab);
  std::string ProgramFileOf(int cut) const;
  // What the tests' controller asks of the window: its build, its program, its status bar.
  TestsHost TestsHostOfWindow();
  // The debugger (unit1_debug.cpp).
  DebugController* debugging_ = nullptr;  // owned; deleted first in the destructor
  void InstallDebugger();
  std::optional<DebugTarget> BuildForDebugging();
  // Ends the program being debugged, gdb and its console; the editor is writable again.
  void EndDebugging();
  // A key for the editor while debugging: true when it is kept from the text.
  bool DebugEditorKey(QEvent* event);
};
