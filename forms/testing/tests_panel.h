// The "Тесты" panel: the tests of the current source with their input and expected output edited
// in place, the settings of the check, and the verdicts of the last run.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testrun/import_plan.h"
#include "testrun/test_folder.h"
#include "testrun/verdict.h"

class ElidedLabel;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TestResultView;
struct TestPreview;

class TestsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TestsPanel(QWidget* parent = nullptr);
  ~TestsPanel() override;

  // The font of the texts (the message panel's monospace font).
  void SetTextFont(const QFont& font);

  // Shows the tests of `sourceFile` (a full name; empty: a text without a file,
  // which can have no tests). Writes the test being edited first; the verdicts
  // shown, and a run going on, belong to the tests before and are dropped.
  void SetSource(const std::string& sourceFile);
  const std::string& Source() const { return source_; }

  // Writes what changed in the test being edited, and only the file that changed.
  // False when a file could not be written: the typed text stays in the editors,
  // the panel says why, and the next Flush tries again. Never throws.
  bool Flush();
  // The tests as they are on disk now, and the settings of the check.
  std::vector<testrun::TestFiles> Tests() const;
  testrun::TestSettings Settings() const { return settings_; }
  void SetSettings(const testrun::TestSettings& settings);
  // The folder the tests are kept in (it exists once there are tests); empty without a source.
  std::string Folder() const;

  // The test list's commands (also its buttons). Problems are told in the panel.
  void AddTest();
  void RemoveTest();
  void DuplicateTest();
  void MoveTest(int step);  // -1 up, 1 down
  // Import asks for a task's folder of tests or a .zip archive of one (the
  // import button's menu) and adds its tests after the existing ones.
  void ImportFolder();
  void ImportZip();
  // Writes the program's output of the last run as the test's expected file, the
  // bytes as the program wrote them; asks before replacing a file that is not empty.
  void SaveOutputAsExpected();

  int CurrentTest() const;
  void SetCurrentTest(int index);
  int TestCount() const;

  // A run on `tests` (as Tests() gave them): its start returns the run's number;
  // each result as it comes, with the files of its test; the run's end. A result of
  // another run, or of a test not shown, is dropped.
  int StartRun(const std::vector<testrun::TestFiles>& tests);
  void ShowResult(int run, const testrun::TestFiles& test, const testrun::TestResult& result);
  void FinishRun(int run);
  // A build that failed: every test "Программа не собрана".
  void ShowNotBuilt();
  bool Running() const { return running_; }

  // A problem with the tests' files, told in the panel (empty: none).
  void ShowProblem(const QString& text);
  QString ProblemText() const;

  // What the panel shows, for tests and screen readers.
  QString SummaryText() const;
  QString RowText(int index) const;
  QString RowToolTip(int index) const;
  QPlainTextEdit* InputEdit() const { return input_; }
  QPlainTextEdit* ExpectedEdit() const { return expected_; }
  TestResultView* ResultView() const { return resultView_; }
  // The result of the test at `index` in the last run, when it has one.
  const testrun::TestResult* ResultOf(int index) const;
  // Whether the input or the expected output shown is only the beginning of its
  // file; ShowWhole reads the rest ("показать всё").
  bool InputCut() const { return inputCut_; }
  bool ExpectedCut() const { return expectedCut_; }
  // Whether the file of the input or the expected output is kept from editing (a link,
  // a FIFO, a file that could not be read); the note beside its caption says why.
  bool InputLocked() const { return inputLocked_; }
  bool ExpectedLocked() const { return expectedLocked_; }
  void ShowWholeInput();
  void ShowWholeExpected();
  // The link that names the tests' folder: a click opens it through `open`
  // (by default the system's file manager).
  QLabel* FolderLink() const { return folderLink_; }
  void SetFolderOpener(std::function<void(const QString&)> open);

 signals:
  void RunRequested();
  void StopRequested();
  void RunInConsoleRequested(int index);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Reload(int select);
  void LoadCurrent();
  void RowChanged();
  void EditorsChanged(bool input);
  void ShowCurrentResult();
  void UpdateRow(int index);
  void UpdateAllRows();
  void UpdateButtons();
  void UpdateFolderLink();
  void ShowSummary(const QString& text, bool failed, bool coloured = true);
  void SettingsEdited();
  void SaveSettingsIfTests();
  // Fills an editor; `locked` (empty: none) says why its file is not edited.
  void ShowPreview(bool input, const TestPreview& preview, const QString& locked);
  // The name of the test's input or expected file, the one it would get when it has none.
  std::string FileOf(int index, bool input) const;
  // Runs a command of the panel: a problem it raises is told in the panel.
  void Try(const std::function<void()>& command);
  // Shows what an import found and left out, asks whether to add or replace, copies the tests
  // (with a progress window that can stop it) and shows the result.
  void ImportPlanned(const testrun::ImportPlan& plan);
  int RowOf(const testrun::TestFiles& test) const;

  std::string source_;
  std::optional<testrun::TestFolder> folder_;
  std::vector<testrun::TestFiles> tests_;  // the rows, as listed at the last reload
  testrun::TestSettings settings_;
  std::vector<std::optional<testrun::TestResult>> results_;
  int shownIndex_ = -1;         // the test in the editors
  bool inputDirty_ = false;     // the input editor holds text not yet written
  bool expectedDirty_ = false;  // the same for the expected output
  bool inputCut_ = false;       // the input editor shows the file's beginning only
  bool expectedCut_ = false;
  bool inputLocked_ = false;  // the input's file is not edited (a link, unreadable, ...)
  bool expectedLocked_ = false;
  QString loadedInput_;  // the texts as the files gave them, or as last written
  QString loadedExpected_;
  bool loading_ = false;  // the editors are being filled from the files
  bool running_ = false;
  int run_ = 0;            // the number of the last run started
  std::string runFolder_;  // the folder of that run's tests
  QString summary_;
  bool summaryFailed_ = false;
  bool summaryColoured_ = false;
  std::function<void(const QString&)> openFolder_;

  QListWidget* list_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QPlainTextEdit* expected_ = nullptr;
  QLabel* inputCutNote_ = nullptr;
  QLabel* expectedCutNote_ = nullptr;
  QPushButton* inputShowAll_ = nullptr;
  QPushButton* expectedShowAll_ = nullptr;
  TestResultView* resultView_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* problem_ = nullptr;
  ElidedLabel* summaryLabel_ = nullptr;
  QLabel* folderLink_ = nullptr;
  QPushButton* runButton_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* duplicate_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* import_ = nullptr;
  QDoubleSpinBox* timeLimit_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QTimer* writeTimer_ = nullptr;
};
