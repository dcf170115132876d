// Selecting a large test in the shown "Тесты" panel: a 2 MB, 100,000-line input and expected
// output, before a check and with a wrong answer of the same size beside it; the window's whole
// repaint included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/no_dialogs.h"
#include "forms/main_window/unit1.h"
#include "forms/testing/tests_panel.h"

namespace {

namespace fs = std::filesystem;

// 100,000 lines of about 21 bytes: 2 MB.
std::string LargeTest(char last) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += std::to_string(1000000 + i) + " " + std::to_string(2000000 + i) + "     " + last + "\n";
  }
  return text;
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The main window on a source whose tests are a small one and a large one, the tests tab shown.
struct Window {
  fs::path dir = fs::temp_directory_path() / "velmor-bench-tests";
  QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  NoDialogs dialogs;
  std::unique_ptr<TForm1> form;
  std::string largeOutput = LargeTest('x');

  Window() {
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "task_tests");
    Write(dir / "task.cpp", "int main() {}\r\n");
    Write(dir / "task_tests" / "01.in", "1 2\n");
    Write(dir / "task_tests" / "01.out", "3\n");
    Write(dir / "task_tests" / "02.in", LargeTest('a'));
    Write(dir / "task_tests" / "02.out", LargeTest('b'));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    SetUi(&dialogs);
    form = std::make_unique<TForm1>((dir / "velmor").string(),
                                    std::vector<std::string>{(dir / "task.cpp").string()});
    form->resize(1200, 800);
    form->show();
    form->MenuItemTestsClick();
    QApplication::processEvents();
    form->repaint();
  }
  ~Window() {
    form.reset();
    SetUi(nullptr);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    fs::remove_all(dir);
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

// From the small test to the large one, as a click in the list does; the way back is not timed.
void SelectLarge(benchmark::State& state, TForm1& form) {
  TestsPanel& panel = *form.TestsPanel1;
  for (auto _ : state) {
    panel.SetCurrentTest(1);
    form.repaint();
    state.PauseTiming();
    panel.SetCurrentTest(0);
    form.repaint();
    state.ResumeTiming();
  }
}

void BM_SelectA2MBTest(benchmark::State& state) { SelectLarge(state, *TheWindow().form); }
BENCHMARK(BM_SelectA2MBTest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same after a check whose wrong answer is 2 MB as well, differing on the last line.
void BM_SelectA2MBTestWithItsWrongAnswer(benchmark::State& state) {
  Window& window = TheWindow();
  TestsPanel& panel = *window.form->TestsPanel1;
  const std::vector<testrun::TestFiles> tests = panel.Tests();
  testrun::TestResult wrong;
  wrong.number = 2;
  wrong.verdict = testrun::Verdict::WrongAnswer;
  wrong.output = window.largeOutput;
  wrong.difference.equal = false;
  wrong.difference.expectedLineNumber = wrong.difference.actualLineNumber = 100000;
  const int run = panel.StartRun(tests);
  panel.ShowResult(run, tests[1], wrong);
  panel.FinishRun(run);
  SelectLarge(state, *window.form);
}
BENCHMARK(BM_SelectA2MBTestWithItsWrongAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
