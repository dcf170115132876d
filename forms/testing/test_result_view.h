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
  // A side shows at most this many bytes of lines: from the start, or from a few
  // lines before the first difference when that lies further on.
  static constexpr int kMaxShownBytes = 64 * 1024;

  explicit TestResultView(QWidget* parent = nullptr);
  void SetTextFont(const QFont& font);

  // Shows a result (nullptr: the test has not run), with `expected` as the test's
  // expected text (UTF-8, LF). When `expectedFile` is given, `expected` is only the
  // file's beginning and the part to show is read from the file.
  void Show(const testrun::TestResult* result, const std::string& expected,
            const std::string& expectedFile = {});

  QString VerdictText() const;
  QPlainTextEdit* ExpectedSide() const { return expected_; }
  QPlainTextEdit* ActualSide() const { return actual_; }
  // The marked lines of each side, counted from 0.
  const std::vector<int>& MarkedExpectedLines() const { return markedExpected_; }
  const std::vector<int>& MarkedActualLines() const { return markedActual_; }
  // The line (from 0) of the whole text that each side's first shown line is.
  int ExpectedFirstShownLine() const { return expectedFirst_; }
  int ActualFirstShownLine() const { return actualFirst_; }
  QPushButton* SaveAsExpectedButton() const { return saveAsExpected_; }
  QPushButton* RunInConsoleButton() const { return runInConsole_; }

 signals:
  void SaveAsExpectedClicked();
  void RunInConsoleClicked();

 private:
  QLabel* verdict_ = nullptr;
  QLabel* expectedCaption_ = nullptr;
  QLabel* actualCaption_ = nullptr;
  QPlainTextEdit* expected_ = nullptr;
  QPlainTextEdit* actual_ = nullptr;
  QPushButton* saveAsExpected_ = nullptr;
  QPushButton* runInConsole_ = nullptr;
  std::vector<int> markedExpected_;
  std::vector<int> markedActual_;
  int expectedFirst_ = 0;
  int actualFirst_ = 0;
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
