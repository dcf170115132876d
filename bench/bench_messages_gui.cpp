// Compiler messages in the window: from the compiler's end to the result line shown, for 10,000
// message lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/panels/message_panel.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "platform/captured_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 10000;

// Answers every dialog at once, so nothing waits for a person.
class NoDialogs : public UiSeam {
 public:
  std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
  std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
  std::optional<QString> ExistingDirectory(QWidget*) override { return {}; }
  void Message(QWidget*, const QString&) override {}
  ErrorReportChoice ErrorReport(QWidget*, const QString&) override { return ErrorReportChoice::Ok; }
  SaveQuestionChoice AskSaveChanges(QWidget*, const QString&) override {
    return SaveQuestionChoice::Discard;
  }
  bool ConfirmLossySave(QWidget*, const QString&) override { return true; }
  ExternalChangeChoice AskExternalChange(QWidget*, const QString&, bool) override {
    return ExternalChangeChoice::Keep;
  }
  std::optional<int> AskLineNumber(QWidget*, int, int) override { return {}; }
};

// A stand-in compiler: prints 10,000 message lines about the source, half of
// them with a hint, in pipe-sized chunks, and fails. Notes when it ended.
class LoudCompiler : public platform::ToolRunner {
 public:
  Clock::time_point ended;
  int Run(const platform::Command&, const std::function<void(std::string_view)>& output) override {
    std::string chunk;
    for (int i = 0; i < kLines; ++i) {
      const int line = i % 500 + 1;
      chunk += "prog.cpp:" + std::to_string(line) + ":5: " +
               (i % 2 == 0 ? "error: expected ';' before 'return'\n"
                           : "warning: unused variable 'x' [-Wunused-variable]\n");
      if (chunk.size() > 16000) {
        output(chunk);
        chunk.clear();
      }
    }
    output(chunk);
    ended = Clock::now();
    return 1;
  }
};

void BM_CompilerEndToResultLine(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "velmor-bench-messages";
  std::filesystem::create_directories(dir);
  {
    std::ofstream source(dir / "prog.cpp", std::ios::binary);
    for (int i = 0; i < 500; ++i) source << "    int x = " << i << ";  // line\r\n";
  }
  NoDialogs dialogs;
  SetUi(&dialogs);
  TForm1 form((dir / "velmor").string(), {(dir / "prog.cpp").string()});
  LoudCompiler compiler;
  form.SetToolRunnerForTesting(&compiler);
  form.show();
  double worst = 0;
  for (auto _ : state) {
    form.SpeedButton1Click();  // returns once the result line is in the panel
    const double seconds = std::chrono::duration<double>(Clock::now() - compiler.ended).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["rows"] = form.MessagePanel1->RowCount();
  state.counters["worst_ms"] = worst * 1000;
  SetUi(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompilerEndToResultLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
