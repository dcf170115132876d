// The result of one test: verdict line, two sides of output and their marked lines.
#include "forms/testing/test_result_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <string_view>

#include "forms/testing/test_colours.h"
#include "forms/testing/test_preview.h"

namespace {

// Shows one test's expected and actual output side by side, with the differing lines marked. Show
// picks the line each side starts from, loads the expected part from a file or a string and cuts
// the actual part from the result. FindDifferingLines then compares the two shown parts, and its
// line numbers, counted from 0 within a part, drive both the marks and the scrolling. The numbers
// in testrun::Difference count from 1 over the whole output, with 0 for no line, so Show shifts
// them before the comparison.
std::vector<std::string_view> SplitLines(const std::string& text, int limit) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size() && static_cast<int>(lines.size()) < limit) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Blanks at a line's end are left out of the comparison, so "7 " and "7" are equal here.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A side's part: whole lines from `firstLine` on, at most kMaxShownBytes of them.
struct Part {
  std::string text;
  bool more = false;  // lines follow that are not shown
};

// Skips firstLine line ends, then takes what is left up to the limit. A text that ends before that
// line gives an empty part with nothing more to show.
Part PartOf(std::string_view text, std::size_t firstLine) {
  std::size_t start = 0;
  for (std::size_t line = 0; line < firstLine && start < text.size(); ++line) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  Part part;
  std::string_view rest = text.substr(start);
  if (rest.size() > static_cast<std::size_t>(TestResultView::kMaxShownBytes)) {
    rest = rest.substr(0, TestResultView::kMaxShownBytes);
    const std::size_t lastLine = rest.rfind('\n');
    // The cut goes back to the last line end; a single line longer than the limit has none and is
    // shown up to the limit.
    if (lastLine != std::string_view::npos) rest = rest.substr(0, lastLine + 1);
    part.more = true;
  }
  part.text = rest;
  return part;
}

// firstLine counts from 0 and is shown counted from 1: 4 becomes "со строки 5". A side that starts
// at its first line says nothing about it.
QString Caption(const QString& name, int firstLine, bool more) {
  QString caption = name;
  if (firstLine > 0) caption += QStringLiteral(" (со строки %1)").arg(firstLine + 1);
  if (more) caption += QStringLiteral(", дальше не показано");
  return caption + QLatin1Char(':');
}

// Replaces all earlier marks of the side, so an empty list clears them. Numbers past the end of
// the document are skipped.
void Mark(QPlainTextEdit* side, const std::vector<int>& lines, const QColor& colour) {
  QList<QTextEdit::ExtraSelection> marks;
  for (int line : lines) {
    const QTextBlock block = side->document()->findBlockByNumber(line);
    if (!block.isValid()) continue;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(colour);
    // The cursor selects no text; this property is what spreads the background over the full width
    // of the line.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  }
  side->setExtraSelections(marks);
}

QPlainTextEdit* MakeSide(QWidget* parent, const char* name, const QString& accessible) {
  auto* side = new QPlainTextEdit(parent);
  side->setObjectName(QLatin1String(name));
  side->setReadOnly(true);
  // Without wrapping, each line of output takes one row, so equal line numbers stay beside each
  // other on the two sides.
  side->setLineWrapMode(QPlainTextEdit::NoWrap);
  side->setAccessibleName(accessible);
  return side;
}

}  // namespace

// Compares lines at the same position, without looking for inserted or missing ones. For "1\n2\n3"
// against "1\n5" the expected side gets 1 and 2 and the actual side gets 1, as its third line does
// not exist.
DifferingLines FindDifferingLines(const std::string& expected, const std::string& actual,
                                  const testrun::Difference& first, int limit) {
  const auto left = SplitLines(expected, limit);
  const auto right = SplitLines(actual, limit);
  DifferingLines out;
  // Runs to the end of the longer side, so its extra lines are marked as well.
  const std::size_t both = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < both; ++i) {
    const bool inLeft = i < left.size();
    const bool inRight = i < right.size();
    if (inLeft && inRight && left[i] == right[i]) continue;
    if (inLeft) out.expected.push_back(static_cast<int>(i));
    if (inRight) out.actual.push_back(static_cast<int>(i));
  }
  // Adds the line the test's own comparison stopped at, which the loop above may not have marked,
  // for instance past `limit`. It turns the number into one counted from 0, and skips a side that
  // had no line there or had already ended.
  const auto add = [](std::vector<int>& lines, std::size_t number, bool ended) {
    if (number == 0 || ended) return;
    const int line = static_cast<int>(number - 1);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
      // Keeps the list sorted, as Show scrolls to its first element.
      lines.insert(std::lower_bound(lines.begin(), lines.end(), line), line);
    }
  };
  if (!first.equal) {
    add(out.expected, first.expectedLineNumber, first.expectedEnded);
    add(out.actual, first.actualLineNumber, first.actualEnded);
  }
  return out;
}

TestResultView::TestResultView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TestResultView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("TestVerdict"));
  verdict_->setWordWrap(true);
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(verdict_);
  auto* sides = new QHBoxLayout();
  auto* leftBox = new QVBoxLayout();
  expectedCaption_ = new QLabel(QStringLiteral("Ожидалось:"), this);
  expectedCaption_->setObjectName(QStringLiteral("TestExpectedCaption"));
  leftBox->addWidget(expectedCaption_);
  expected_ = MakeSide(this, "TestExpectedSide", QStringLiteral("Ожидаемый вывод"));
  leftBox->addWidget(expected_);
  auto* rightBox = new QVBoxLayout();
  actualCaption_ = new QLabel(QStringLiteral("Получено:"), this);
  actualCaption_->setObjectName(QStringLiteral("TestActualCaption"));
  rightBox->addWidget(actualCaption_);
  actual_ = MakeSide(this, "TestActualSide", QStringLiteral("Вывод программы"));
  rightBox->addWidget(actual_);
  sides->addLayout(leftBox);
  sides->addLayout(rightBox);
  layout->addLayout(sides, 1);
  auto* buttons = new QHBoxLayout();
  saveAsExpected_ = new QPushButton(QStringLiteral("Сохранить вывод как ожидаемый"), this);
  saveAsExpected_->setObjectName(QStringLiteral("SaveOutputAsExpected"));
  runInConsole_ = new QPushButton(QStringLiteral("Запустить этот тест в консоли"), this);
  runInConsole_->setObjectName(QStringLiteral("RunTestInConsole"));
  buttons->addWidget(saveAsExpected_);
  buttons->addWidget(runInConsole_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(saveAsExpected_, &QPushButton::clicked, this, &TestResultView::SaveAsExpectedClicked);
  connect(runInConsole_, &QPushButton::clicked, this, &TestResultView::RunInConsoleClicked);
  // Comes last, since Show writes to the labels, sides and buttons made above.
  Show(nullptr, {});
}

void TestResultView::SetTextFont(const QFont& font) {
  expected_->setFont(font);
  actual_->setFont(font);
}

// A null result means a test that has not run: the expected side is still filled, and the actual
// side is emptied. A non-empty expectedFile takes precedence over the string in `expected`.
void TestResultView::Show(const testrun::TestResult* result, const std::string& expected,
                          const std::string& expectedFile) {
  const TestColours colours = TestColoursFor(palette());
  markedExpected_.clear();
  markedActual_.clear();
  // Both sides start the same number of lines before their first difference, so that the
  // lines beside each other are those the comparison paired.
  std::size_t before = 0;
  std::size_t expectedLine = 0;
  std::size_t actualLine = 0;
  const bool wrong = result != nullptr && result->verdict == testrun::Verdict::WrongAnswer &&
                     !result->difference.equal;
  if (wrong) {
    expectedLine = result->difference.expectedLineNumber;
    actualLine = result->difference.actualLineNumber;
    const std::size_t context = 10;
    if (expectedLine > 0 && actualLine > 0) {
      before = std::min({context, expectedLine - 1, actualLine - 1});
    }
  }
  // Line number 0 means no such line, and that side starts from the top. The test also keeps the
  // unsigned subtraction from wrapping round.
  const std::size_t expectedFirst = expectedLine > 0 ? expectedLine - 1 - before : 0;
  const std::size_t actualFirst = actualLine > 0 ? actualLine - 1 - before : 0;
  Part expectedPart;
  if (!expectedFile.empty()) {
    try {
      const TestPreview region =
          ReadTestRegion(expectedFile, expectedFirst, static_cast<std::uint64_t>(kMaxShownBytes));
      expectedPart = {region.text, !region.complete};
    } catch (const std::exception& error) {
      // The reason takes the place of the expected text, so an unreadable file does not keep the
      // verdict and the actual output from being shown.
      expectedPart = {error.what(), false};
    }
  } else {
    expectedPart = PartOf(expected, expectedFirst);
  }
  expectedFirst_ = static_cast<int>(expectedFirst);
  expectedCaption_->setText(
      Caption(QStringLiteral("Ожидалось"), expectedFirst_, expectedPart.more));
  expected_->setPlainText(QString::fromUtf8(expectedPart.text));
  if (result == nullptr) {
    verdict_->setText(QStringLiteral("Тест ещё не запускался."));
    verdict_->setStyleSheet({});
    actualFirst_ = 0;
    actualCaption_->setText(QStringLiteral("Получено:"));
    actual_->clear();
    saveAsExpected_->setEnabled(false);
  } else {
    QString text = QString::fromUtf8(result->Text());
    // Only a verdict that compared something says what it compared.
    if (result->fromOutputFile && (result->verdict == testrun::Verdict::Accepted ||
                                   result->verdict == testrun::Verdict::WrongAnswer)) {
      text += QStringLiteral(" (сравнивался файл output.txt)");
    }
    if (result->verdict != testrun::Verdict::NotBuilt &&
        result->verdict != testrun::Verdict::BadTest) {
      text += QStringLiteral(". Время: %1 мс, процессор: %2 мс")
                  .arg(qRound(result->wallMs))
                  .arg(qRound(result->cpuMs));
    }
    if (!result->errors.empty()) {
      text += QStringLiteral("\nСообщения программы: ") +
              QString::fromUtf8(result->errors.substr(0, 2000)).trimmed();
    }
    verdict_->setText(text);
    verdict_->setStyleSheet(QStringLiteral("color: %1;").arg(colours.Of(result->verdict).name()));
    const Part actualPart = PartOf(result->output, actualFirst);
    actualFirst_ = static_cast<int>(actualFirst);
    actualCaption_->setText(Caption(QStringLiteral("Получено"), actualFirst_, actualPart.more));
    actual_->setPlainText(QString::fromUtf8(actualPart.text));
    if (wrong) {
      testrun::Difference shifted = result->difference;
      if (shifted.expectedLineNumber > 0) shifted.expectedLineNumber -= expectedFirst;
      if (shifted.actualLineNumber > 0) shifted.actualLineNumber -= actualFirst;
      const DifferingLines lines = FindDifferingLines(expectedPart.text, actualPart.text, shifted);
      markedExpected_ = lines.expected;
      markedActual_ = lines.actual;
    }
    // Offered only for the two verdicts reached by comparing output, and for an accepted test too.
    saveAsExpected_->setEnabled(result->verdict == testrun::Verdict::WrongAnswer ||
                                result->verdict == testrun::Verdict::Accepted);
  }
  // Both lists are empty unless the answer was wrong, so this also removes the marks of the test
  // shown before.
  Mark(expected_, markedExpected_, colours.differingLine);
  Mark(actual_, markedActual_, colours.differingLine);
  // The first difference in view on both sides.
  const auto scrollTo = [](QPlainTextEdit* side, const std::vector<int>& lines) {
    if (lines.empty()) return;
    side->setTextCursor(QTextCursor(side->document()->findBlockByNumber(lines.front())));
    side->ensureCursorVisible();
  };
  scrollTo(expected_, markedExpected_);
  scrollTo(actual_, markedActual_);
}

QString TestResultView::VerdictText() const { return verdict_->text(); }
