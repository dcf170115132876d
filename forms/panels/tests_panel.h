// The "Тесты" panel: the tests of the current source with their input and expected output edited
// in place, the settings of the check, and the verdicts of the last run.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testrun/test_folder.h"
#include "testrun/verdict.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TestResultView;

class TestsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TestsPanel(QWidget* parent = nullptr);
  ~TestsPanel() override;

  // The font of the texts (the message panel's monospace font).
  void SetTextFont(const QFont& font);

  // Shows the tests of `sourceFile` (a full name; empty: a text without a file,
  // which can have no tests). Writes the test being edited first.
  void SetSource(const std::string& sourceFile);
  const std::string& Source() const { return source_; }

  // Writes the test being edited to its files when it changed since. Throws
  // platform::FileError.
  void Flush();
  // The tests as they are on disk now, and the settings of the check.
  std::vector<testrun::TestFiles> Tests() const;
  testrun::TestSettings Settings() const { return settings_; }
  void SetSettings(const testrun::TestSettings& settings);

  // The test list's commands (also its buttons). Errors throw.
  void AddTest();
  void RemoveTest();
  void DuplicateTest();
  void MoveTest(int step);  // -1 up, 1 down
  // Import asks for a task's folder of tests or a .zip archive of one (the
  // import button's menu) and adds its tests after the existing ones.
  void ImportFolder();
  void ImportZip();
  void SaveOutputAsExpected();

  int CurrentTest() const;
  void SetCurrentTest(int index);
  int TestCount() const;

  // A run: its start (`count` tests), each result as it comes, its end.
  void StartRun(int count);
  void ShowResult(const testrun::TestResult& result);
  void FinishRun();
  // A build that failed: every test "Программа не собрана".
  void ShowNotBuilt();
  bool Running() const { return running_; }

  // What the panel shows, for tests and screen readers.
  QString SummaryText() const;
  QString RowText(int index) const;
  QPlainTextEdit* InputEdit() const { return input_; }
  QPlainTextEdit* ExpectedEdit() const { return expected_; }
  TestResultView* ResultView() const { return resultView_; }
  // The result of the test at `index` in the last run, when it has one.
  const testrun::TestResult* ResultOf(int index) const;

 signals:
  void RunRequested();
  void StopRequested();
  void RunInConsoleRequested(int index);

 private:
  void Reload(int select);
  void LoadCurrent();
  void EditorsChanged();
  void ShowCurrentResult();
  void UpdateRow(int index);
  void UpdateButtons();
  void SettingsEdited();
  void SaveSettingsIfTests();
  void Guarded(const std::function<void()>& command);
  // Runs an import that returns how many tests it added, and shows the result.
  void Import(const std::function<std::size_t()>& import);

  std::string source_;
  std::optional<testrun::TestFolder> folder_;
  testrun::TestSettings settings_;
  std::vector<std::optional<testrun::TestResult>> results_;
  int shownIndex_ = -1;   // the test in the editors
  bool dirty_ = false;    // the editors hold text not yet written
  bool loading_ = false;  // the editors are being filled from the files
  bool running_ = false;
  QString summary_;

  QListWidget* list_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QPlainTextEdit* expected_ = nullptr;
  TestResultView* resultView_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QPushButton* run_ = nullptr;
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
