// One test's result: its verdict, and the expected output beside the program's with the differing
// lines marked.
#pragma once

#include <QWidget>
#include <vector>

#include "testrun/verdict.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TestResultView : public QWidget {
  Q_OBJECT

 public:
  // Past this many characters a side is shown cut, with a line that says so.
  static constexpr int kMaxShownChars = 1 << 20;

  explicit TestResultView(QWidget* parent = nullptr);
  void SetTextFont(const QFont& font);

  // Shows a result (nullptr: the test has not run), with `expected` as the test's
  // expected text (UTF-8, LF).
  void Show(const testrun::TestResult* result, const std::string& expected);

  QString VerdictText() const;
  QPlainTextEdit* ExpectedSide() const { return expected_; }
  QPlainTextEdit* ActualSide() const { return actual_; }
  // The marked lines of each side, counted from 0.
  const std::vector<int>& MarkedExpectedLines() const { return markedExpected_; }
  const std::vector<int>& MarkedActualLines() const { return markedActual_; }
  QPushButton* SaveAsExpectedButton() const { return saveAsExpected_; }
  QPushButton* RunInConsoleButton() const { return runInConsole_; }

 signals:
  void SaveAsExpectedClicked();
  void RunInConsoleClicked();

 private:
  QLabel* verdict_ = nullptr;
  QPlainTextEdit* expected_ = nullptr;
  QPlainTextEdit* actual_ = nullptr;
  QPushButton* saveAsExpected_ = nullptr;
  QPushButton* runInConsole_ = nullptr;
  std::vector<int> markedExpected_;
  std::vector<int> markedActual_;
};

// The lines of each side to mark: those that differ from the line at the same
// place on the other side (trailing blanks and CR ignored), and the first
// difference the comparison found. At most `limit` lines are looked at.
struct DifferingLines {
  std::vector<int> expected;
  std::vector<int> actual;
};
DifferingLines FindDifferingLines(const std::string& expected, const std::string& actual,
                                  const testrun::Difference& first, int limit = 20000);
