// The tests of the current program in the main window: the panel, the run going on, and the
// program run in a console on one test's input.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "testrun/console_input_file.h"

class QWidget;
class TestRunJob;
class TestsPanel;

// What the controller asks of the main window.
struct TestsHost {
  // The file being edited; empty while the text has none.
  std::function<std::string()> sourceFile;
  // Shows the "Тесты" tab.
  std::function<void()> showTab;
  // Whether the program may be checked now (not a header, a file named, no build
  // running); says why not in the status bar.
  std::function<bool()> mayCheck;
  // The program to check, built first when it is missing or older than the text;
  // nullopt when the build failed.
  std::function<std::optional<std::string>()> buildProgram;
  // Whether the program may be run in a console now; says why not in the status bar.
  std::function<bool()> mayRun;
  // Runs the program as F5 does with `input` as its standard input; false when
  // it did not start (the status bar says why).
  std::function<bool(const std::string& input)> runWithInput;
  std::function<void(const std::string&)> setStatus;
  std::function<QString()> statusText;
};

class TestsController : public QObject {
  Q_OBJECT

 public:
  // The panel is made as a child of `panelParent`.
  TestsController(TestsHost host, QWidget* panelParent, QObject* parent = nullptr);
  ~TestsController() override;

  TestsPanel* Panel() const { return panel_; }

  // Ctrl+F5: builds when needed and checks the program on every test.
  void RunAll();
  // The program in a console, reading the input of the test at `index`.
  void RunInConsole(int index);
  bool Running() const { return job_ != nullptr; }
  // Asks the run to end (it ends at once); false when none ran.
  bool Stop();
  // Ends the run before this returns, its verdicts so far shown: for what
  // replaces the program under test (a build) or its tests (another file).
  void StopAndWait();
  // The current file may have changed (opened, saved under another name): the
  // run of another file's tests ends, the panel shows the new file's tests, and
  // the status bar no longer shows a summary of the old ones.
  void FollowSource();

 private:
  TestsHost host_;
  TestsPanel* panel_ = nullptr;
  TestRunJob* job_ = nullptr;               // the run going on, a child of this
  bool quietEnd_ = false;                   // the run ends because its tests are gone from view
  QString shownSummary_;                    // the summary this put into the status bar
  testrun::ConsoleInputFile consoleInput_;  // the input of the last test run in a console
};
