// The main window: toolbar, editor, status bar, menus and every command the window runs.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.h"

class EditorComponent;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class RecoveryKeeper;
struct BuildControls;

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
  void InsertSnippetCommand(int snippet);
  BuildControls Controls();
  void SetStatus(const std::string& text);
  bool SaveBeforeClosing();

  std::string exePath_;
  std::vector<std::string> args_;
  std::unique_ptr<platform::ChildProcess> process_;
  RecoveryKeeper* recovery_ = nullptr;
};
