// The result of one test: verdict line, two sides of output and their marked lines.
#include "forms/testing/test_result_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "forms/testing/test_colours.h"

namespace {

std::vector<std::string_view> SplitLines(const std::string& text, int limit) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size() && static_cast<int>(lines.size()) < limit) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

QString Shown(const std::string& text) {
  if (text.size() <= static_cast<std::size_t>(TestResultView::kMaxShownChars)) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  return QString::fromUtf8(text.data(), TestResultView::kMaxShownChars) +
         QStringLiteral("\n… (дальше не показано)");
}

void Mark(QPlainTextEdit* side, const std::vector<int>& lines, const QColor& colour) {
  QList<QTextEdit::ExtraSelection> marks;
  for (int line : lines) {
    const QTextBlock block = side->document()->findBlockByNumber(line);
    if (!block.isValid()) continue;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(colour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  }
  side->setExtraSelections(marks);
}

QPlainTextEdit* MakeSide(QWidget* parent, const char* name, const QString& accessible) {
  auto* side = new QPlainTextEdit(parent);
  side->setObjectName(QLatin1String(name));
  side->setReadOnly(true);
  side->setLineWrapMode(QPlainTextEdit::NoWrap);
  side->setAccessibleName(accessible);
  return side;
}

}  // namespace

DifferingLines FindDifferingLines(const std::string& expected, const std::string& actual,
                                  const testrun::Difference& first, int limit) {
  const auto left = SplitLines(expected, limit);
  const auto right = SplitLines(actual, limit);
  DifferingLines out;
  const std::size_t both = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < both; ++i) {
    const bool inLeft = i < left.size();
    const bool inRight = i < right.size();
    if (inLeft && inRight && left[i] == right[i]) continue;
    if (inLeft) out.expected.push_back(static_cast<int>(i));
    if (inRight) out.actual.push_back(static_cast<int>(i));
  }
  const auto add = [](std::vector<int>& lines, std::size_t number, bool ended) {
    if (number == 0 || ended) return;
    const int line = static_cast<int>(number - 1);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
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
  leftBox->addWidget(new QLabel(QStringLiteral("Ожидалось:"), this));
  expected_ = MakeSide(this, "TestExpectedSide", QStringLiteral("Ожидаемый вывод"));
  leftBox->addWidget(expected_);
  auto* rightBox = new QVBoxLayout();
  rightBox->addWidget(new QLabel(QStringLiteral("Получено:"), this));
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
  Show(nullptr, {});
}

void TestResultView::SetTextFont(const QFont& font) {
  expected_->setFont(font);
  actual_->setFont(font);
}

void TestResultView::Show(const testrun::TestResult* result, const std::string& expected) {
  const TestColours colours = TestColoursFor(palette());
  markedExpected_.clear();
  markedActual_.clear();
  if (result == nullptr) {
    verdict_->setText(QStringLiteral("Тест ещё не запускался."));
    verdict_->setStyleSheet({});
    expected_->setPlainText(Shown(expected));
    actual_->clear();
    saveAsExpected_->setEnabled(false);
  } else {
    QString text = QString::fromUtf8(result->Text());
    if (result->fromOutputFile) text += QStringLiteral(" (сравнивался файл output.txt)");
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
    expected_->setPlainText(Shown(expected));
    actual_->setPlainText(Shown(result->output));
    if (result->verdict == testrun::Verdict::WrongAnswer) {
      const DifferingLines lines = FindDifferingLines(expected, result->output, result->difference);
      markedExpected_ = lines.expected;
      markedActual_ = lines.actual;
    }
    saveAsExpected_->setEnabled(result->verdict == testrun::Verdict::WrongAnswer ||
                                result->verdict == testrun::Verdict::Accepted);
  }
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
