// The run of a program on its tests, kept to the tests it was started on, and the panel that shows
// it.
#include "forms/testing/tests_controller.h"

#include <exception>
#include <vector>

#include "forms/testing/test_run_job.h"
#include "forms/testing/tests_panel.h"

TestsController::TestsController(TestsHost host, QWidget* panelParent, QObject* parent)
    : QObject(parent), host_(std::move(host)), panel_(new TestsPanel(panelParent)) {
  connect(panel_, &TestsPanel::RunRequested, this, [this] { RunAll(); });
  connect(panel_, &TestsPanel::StopRequested, this, [this] { Stop(); });
  connect(panel_, &TestsPanel::RunInConsoleRequested, this,
          [this](int index) { RunInConsole(index); });
}

TestsController::~TestsController() {
  // The worker ends with its program before the window it reports to goes.
  delete job_;
}

void TestsController::RunAll() {
  if (job_ != nullptr) return;
  host_.showTab();
  if (!host_.mayCheck()) return;
  FollowSource();
  // A test that could not be written would be checked with its old text.
  if (!panel_->Flush()) {
    host_.setStatus("Тест не записан: проверка не начата (причина в панели «Тесты»).");
    return;
  }
  std::vector<testrun::TestFiles> tests;
  try {
    tests = panel_->Tests();
  } catch (const std::exception& error) {
    panel_->ShowProblem(QString::fromUtf8(error.what()));
    return;
  }
  if (tests.empty()) {
    host_.setStatus("Тестов нет: добавьте их в панели «Тесты».");
    return;
  }
  const std::optional<std::string> program = host_.buildProgram();
  if (!program) {
    panel_->ShowNotBuilt();
    return;
  }
  host_.showTab();
  const int run = panel_->StartRun(tests);
  host_.setStatus("Проверка на тестах...");
  shownSummary_.clear();
  job_ = new TestRunJob(
      *program, tests, panel_->Settings(),
      [this, run](const testrun::TestFiles& files, const testrun::TestResult& result) {
        panel_->ShowResult(run, files, result);
      },
      [this, run] {
        job_->deleteLater();
        job_ = nullptr;
        panel_->FinishRun(run);
        if (quietEnd_) {
          quietEnd_ = false;
          return;
        }
        shownSummary_ = panel_->SummaryText();
        host_.setStatus(shownSummary_.toStdString());
      },
      this);
}

// The program starts as F5 starts it, reading the test's input as a check on the tests gives it.
void TestsController::RunInConsole(int index) {
  if (!panel_->Flush()) return;
  try {
    const std::vector<testrun::TestFiles> tests = panel_->Tests();
    if (index < 0 || index >= static_cast<int>(tests.size())) return;
    if (!host_.mayRun()) return;
    const testrun::TestFiles& test = tests[static_cast<std::size_t>(index)];
    const std::string input = consoleInput_.Write(test);
    if (!host_.runWithInput(input)) return;  // the status bar says why, as for F5
    host_.setStatus("Программа запущена с вводом теста " + std::to_string(test.number) + ".");
  } catch (const std::exception& error) {
    panel_->ShowProblem(QString::fromUtf8(error.what()));
  }
}

bool TestsController::Stop() {
  if (job_ == nullptr) return false;
  job_->Stop();
  return true;
}

void TestsController::StopAndWait() {
  if (job_ != nullptr) job_->StopAndWait();
}

void TestsController::FollowSource() {
  const std::string source = host_.sourceFile();
  if (source != panel_->Source()) {
    if (job_ != nullptr) {
      quietEnd_ = true;
      StopAndWait();
    }
    if (!shownSummary_.isEmpty() && host_.statusText() == shownSummary_) host_.setStatus({});
    shownSummary_.clear();
  }
  panel_->SetSource(source);
}
