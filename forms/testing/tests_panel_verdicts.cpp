// The tests panel's verdicts: a run's results on the rows of their own tests, the summary and the
// folder link of the result line, and an output saved as the expected one.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "buildtools/cp866.h"
#include "forms/services/ui_seam.h"
#include "forms/testing/elided_label.h"
#include "forms/testing/test_colours.h"
#include "forms/testing/test_preview.h"
#include "forms/testing/test_result_view.h"
#include "forms/testing/tests_panel.h"
#include "platform/files.h"
#include "testrun/path_text.h"
#include "testrun/test_runner.h"

namespace {

QString Ms(double ms) { return QString::number(qRound(ms)) + QStringLiteral(" мс"); }

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

// The last part of a name, for messages.
QString NameOf(const std::string& file) {
  return Utf8(testrun::Utf8Of(testrun::PathOf(file).filename()));
}

}  // namespace

void TestsPanel::SaveOutputAsExpected() {
  const int index = CurrentTest();
  const testrun::TestResult* result = ResultOf(index);
  if (!folder_ || running_ || result == nullptr || !Flush()) return;
  const std::string file = FileOf(index, false);
  try {
    CheckTestFileWritable(file);
    if (folder_->ExpectedHasContent(static_cast<std::size_t>(index)) &&
        !Ui().ConfirmOverwrite(this, Utf8(file))) {
      return;
    }
    // The output as the program wrote it, its line ends and its last line included, so that
    // even "точно" then finds it equal; a UTF-8 answer file takes it in UTF-8.
    folder_->SaveOutput(static_cast<std::size_t>(index), result->output);
  } catch (const std::exception& error) {
    ShowProblem(QStringLiteral("Вывод не сохранён как ожидаемый: %1").arg(Utf8(error.what())));
    return;
  }
  tests_[static_cast<std::size_t>(index)].expected = file;
  loading_ = true;
  ShowPreview(false, ReadTestPreview(file), {});
  loading_ = false;
  expectedDirty_ = false;
  results_[static_cast<std::size_t>(index)].reset();
  UpdateRow(index);
  ShowCurrentResult();
}

int TestsPanel::RowOf(const testrun::TestFiles& test) const {
  for (int i = 0; i < static_cast<int>(tests_.size()); ++i) {
    const testrun::TestFiles& row = tests_[static_cast<std::size_t>(i)];
    if (row.input == test.input && row.expected == test.expected) return i;
  }
  return -1;
}

int TestsPanel::StartRun(const std::vector<testrun::TestFiles>& tests) {
  Flush();
  // Files added or renamed by hand since: the rows are made to match what runs.
  if (tests != tests_) Reload(CurrentTest());
  running_ = true;
  runFolder_ = Folder();
  results_.assign(tests_.size(), std::nullopt);
  for (int i = 0; i < TestCount(); ++i) UpdateRow(i);
  ShowSummary(QStringLiteral("Проверка..."), false, false);
  ShowCurrentResult();
  UpdateButtons();
  return ++run_;
}

void TestsPanel::ShowResult(int run, const testrun::TestFiles& test,
                            const testrun::TestResult& result) {
  // A verdict belongs to its run, its folder and its test, wherever that test's row is now.
  if (run != run_ || !running_ || runFolder_ != Folder()) return;
  const int index = RowOf(test);
  if (index < 0) return;
  results_[static_cast<std::size_t>(index)] = result;
  UpdateRow(index);
  if (index == CurrentTest()) ShowCurrentResult();
}

void TestsPanel::FinishRun(int run) {
  if (run != run_ || !running_) return;
  running_ = false;
  std::vector<testrun::TestResult> done;
  for (const auto& r : results_) {
    if (r && r->verdict != testrun::Verdict::Stopped) done.push_back(*r);
  }
  const bool stopped = done.size() < results_.size();
  const bool allPassed =
      !stopped && std::all_of(done.begin(), done.end(), [](const testrun::TestResult& r) {
        return r.verdict == testrun::Verdict::Accepted;
      });
  QString summary = QString::fromUtf8(testrun::Summary(done));
  if (stopped) summary += QStringLiteral(". Проверка остановлена");
  ShowSummary(summary, !allPassed);
  // The folder changed under the run (deleted, files renamed by hand): the verdicts stay
  // shown, and the panel says that the files are no longer those.
  std::vector<testrun::TestFiles> now;
  Try([&] { now = Tests(); });
  if (now != tests_) {
    ShowProblem(
        now.empty()
            ? QStringLiteral("Папка тестов %1 пропала во время проверки.").arg(NameOf(runFolder_))
            : QStringLiteral("Файлы тестов изменились во время проверки: список "
                             "обновится при следующей проверке."));
  }
  // The first failed test is the one a pupil looks at, unless it is a large one:
  // the pupil's choice then stays, and the row's colour points at it.
  for (int i = 0; i < static_cast<int>(results_.size()); ++i) {
    if (!results_[static_cast<std::size_t>(i)] ||
        results_[static_cast<std::size_t>(i)]->verdict == testrun::Verdict::Accepted) {
      continue;
    }
    const auto small = [](const std::string& file) {
      return file.empty() || platform::ProbeFile(file).size <= kPreviewBytes;
    };
    const testrun::TestFiles& test = tests_[static_cast<std::size_t>(i)];
    if (small(test.input) && small(test.expected) &&
        results_[static_cast<std::size_t>(i)]->output.size() <= kPreviewBytes) {
      SetCurrentTest(i);
    }
    break;
  }
  ShowCurrentResult();
  UpdateButtons();
}

void TestsPanel::ShowNotBuilt() {
  const int run = StartRun(Tests());
  const std::vector<testrun::TestResult> results = testrun::NotBuiltResults(tests_);
  for (std::size_t i = 0; i < results.size() && i < tests_.size(); ++i) {
    ShowResult(run, tests_[i], results[i]);
  }
  running_ = false;
  ShowSummary(QStringLiteral("Программа не собрана: ошибки во вкладке «Сообщения»"), true);
  ShowCurrentResult();
  UpdateButtons();
}

void TestsPanel::ShowSummary(const QString& text, bool failed, bool coloured) {
  summary_ = text;
  summaryFailed_ = failed;
  summaryColoured_ = coloured;
  summaryLabel_->SetFullText(text);
  if (!coloured) {
    summaryLabel_->setStyleSheet({});
    return;
  }
  const TestColours colours = TestColoursFor(palette());
  summaryLabel_->setStyleSheet(
      QStringLiteral("color: %1;").arg((failed ? colours.failed : colours.accepted).name()));
}

void TestsPanel::UpdateFolderLink() {
  // The folder exists once there are tests; before, there is nothing to open.
  if (!folder_ || tests_.empty()) {
    folderLink_->clear();
    folderLink_->hide();
    return;
  }
  const QString name = NameOf(folder_->Dir());
  folderLink_->setText(
      QStringLiteral("Тесты в папке <a href=\"folder\">%1</a>").arg(name.toHtmlEscaped()));
  folderLink_->setToolTip(Utf8(folder_->Dir()));
  folderLink_->show();
}

QString TestsPanel::SummaryText() const { return summary_; }

QString TestsPanel::RowText(int index) const {
  QListWidgetItem* item = list_->item(index);
  return item != nullptr ? item->text() : QString();
}

QString TestsPanel::RowToolTip(int index) const {
  QListWidgetItem* item = list_->item(index);
  return item != nullptr ? item->toolTip() : QString();
}

void TestsPanel::UpdateRow(int index) {
  QListWidgetItem* item = list_->item(index);
  if (item == nullptr) return;
  QString text = QStringLiteral("Тест %1").arg(index + 1);
  const testrun::TestResult* result = ResultOf(index);
  const TestColours colours = TestColoursFor(palette());
  QString tip;
  if (result != nullptr) {
    text += QStringLiteral(": ") + QString::fromUtf8(testrun::VerdictTitle(result->verdict));
    if (result->verdict != testrun::Verdict::NotBuilt &&
        result->verdict != testrun::Verdict::BadTest) {
      // The processor's time is in the result's line beside the list, which the row would
      // push out of the list's width.
      text += QStringLiteral(" (") + Ms(result->wallMs) + QStringLiteral(")");
    }
    item->setForeground(colours.Of(result->verdict));
    // The row may be cut to the list's width: its tooltip has it whole, with the detail.
    tip = text;
    const QString detail = QString::fromUtf8(result->Text());
    if (detail != QString::fromUtf8(testrun::VerdictTitle(result->verdict))) {
      tip += QLatin1Char('\n') + detail;
    }
  } else {
    item->setForeground(palette().color(QPalette::Text));
  }
  item->setText(text);
  item->setToolTip(tip);
}
