// The debugger in the window with the real gdb: from the step key to the arrow moved and the
// variables panel filled, with 50 locals and a 1,000-element array in view (the median of the whole
// step, and of this process's own CPU time in it, the rest being gdb's); and starting a session
// after the build, up to the first breakpoint shown.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/no_dialogs.h"
#include "editor/debug_marks.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/debugging/debug_panels.h"
#include "forms/panels/message_panel.h"
#include "forms/services/ui_seam.h"
#include "platform/captured_process.h"
#include "platform/debug_console.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// main has 50 locals and an array of 1,000; the loop never ends, so stepping never runs out.
std::string Program() {
  std::string text = "int main() {\r\n  int arr[1000] = {0};\r\n";
  for (int i = 0; i < 49; ++i)
    text += "  int v" + std::to_string(i) + " = " + std::to_string(i) + ";\r\n";
  text += "  for (int i = 0;; i++) {\r\n";
  text += "    v0 += i;\r\n";  // the breakpoint's line: 53
  text += "    arr[i % 1000] = v0;\r\n  }\r\n}\r\n";
  return text;
}
constexpr int kLoopLine = 53;

// The program's console: a pseudo-terminal nobody reads.
class PtyConsole : public platform::DebugConsole {
 public:
  ~PtyConsole() override { Close(); }
  void Open(const std::string&) override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    name_ = ::ptsname(master_);
  }
  std::optional<std::string> Device() override { return name_; }
  void Close() override {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string name_;
};

// The build is done once beforehand; the window's build then finds nothing to do.
class BuiltAlready : public platform::ToolRunner {
 public:
  int Run(const platform::Command&, const std::function<void(std::string_view)>&) override {
    return 0;
  }
};

struct Window {
  fs::path dir = fs::temp_directory_path() / "velmor-bench-debugger" / "Мои программы";
  NoDialogs dialogs;
  BuiltAlready tools;
  std::unique_ptr<TForm1> form;
  std::string failure;

  Window() {
    fs::create_directories(dir);
    {
      std::ofstream source(dir / "урок.cpp", std::ios::binary);
      source << Program();
    }
    std::string output;
    if (platform::RunCaptured(platform::Command{"", {"g++", "-g", "-O0", "-o", (dir / "урок").string(),
                                                   (dir / "урок.cpp").string()}, false},
                              [&](std::string_view bytes) { output += bytes; }) != 0) {
      failure = "g++: " + output;
      return;
    }
    SetUi(&dialogs);
    form = std::make_unique<TForm1>((dir / "velmor").string(),
                                    std::vector<std::string>{(dir / "урок.cpp").string()});
    form->SetToolRunnerForTesting(&tools);
    form->SetDebugConsoleForTesting([] { return std::make_unique<PtyConsole>(); });
    form->resize(1200, 800);
    form->show();
    QApplication::processEvents();
    form->ToggleBreakpointAt(kLoopLine - 1);
  }
  ~Window() {
    form.reset();
    SetUi(nullptr);
    fs::remove_all(dir.parent_path());
  }
  int Arrow() const { return debug_marks::CurrentLine(*form->SynEdit1) + 1; }
  // Runs the window's events until `done`, at most 20 s.
  template <typename Done>
  bool Until(Done done) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < until) {
      QApplication::processEvents(QEventLoop::AllEvents);
    }
    return done();
  }
  bool StartSession() {
    form->Action(QStringLiteral("MenuItemDebugStart"))->trigger();
    return Until([&] { return Arrow() == kLoopLine; });
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StepToArrowAndVariables(benchmark::State& state) {
  Window window;
  if (!window.failure.empty() || !window.StartSession()) {
    state.SkipWithError(window.failure.empty() ? "no stop at the breakpoint" : window.failure.c_str());
    return;
  }
  std::vector<double> whole;
  std::vector<double> ours;
  QAction* step = window.form->Action(QStringLiteral("MenuItemDebugStepOver"));
  for (auto _ : state) {
    // Every stop adds its line to the message panel (a step may end on the line it began at).
    const int from = window.form->MessagePanel1->RowCount();
    const auto start = Clock::now();
    const std::clock_t cpu = std::clock();
    step->trigger();
    if (!window.Until([&] {
          return window.form->MessagePanel1->RowCount() > from && window.Arrow() > 0;
        })) {
      static std::string why;
      why = "the step was not shown: " + window.form->StatusBarText().toStdString();
      state.SkipWithError(why.c_str());
      return;
    }
    const double total = Ms(Clock::now() - start);
    whole.push_back(total);
    ours.push_back(1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    state.SetIterationTime(total / 1000);
  }
  state.counters["median_ms"] = Median(whole);
  state.counters["median_ours_ms"] = Median(ours);
  state.counters["locals"] = window.form->DebugPanels1->Variables()->topLevelItemCount();
  window.form->Action(QStringLiteral("MenuItemDebugStop"))->trigger();
}
BENCHMARK(BM_StepToArrowAndVariables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_SessionStartToFirstBreakpoint(benchmark::State& state) {
  Window window;
  if (!window.failure.empty()) {
    state.SkipWithError(window.failure.c_str());
    return;
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!window.StartSession()) {
      state.SkipWithError("no stop at the breakpoint");
      return;
    }
    state.SetIterationTime(Ms(Clock::now() - start) / 1000);
    window.form->Action(QStringLiteral("MenuItemDebugStop"))->trigger();
  }
}
BENCHMARK(BM_SessionStartToFirstBreakpoint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
