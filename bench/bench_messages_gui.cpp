// Compiler messages in the window: from the compiler's end to the result line painted, the
// window's paint gaps while the lines arrive, and memory for floods of output (10,000 message
// lines, one 50 MB line, 1,000,000 lines).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/no_dialogs.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/services/ui_seam.h"
#include "platform/captured_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }


// A stand-in compiler: prints what `write` makes in pipe-sized chunks, then fails.
// Notes when it ended.
class StandInCompiler : public platform::ToolRunner {
 public:
  std::function<void(const std::function<void(std::string_view)>&)> write;
  Clock::time_point ended;
  int Run(const platform::Command&, const std::function<void(std::string_view)>& output) override {
    write(output);
    ended = Clock::now();
    return 1;
  }
};

// `count` message lines about the source, half errors and half warnings.
void MessageLines(int count, const std::function<void(std::string_view)>& output) {
  std::string chunk;
  for (int i = 0; i < count; ++i) {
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
}

// One line of `bytes` bytes without a break, then its end.
void OneLine(std::size_t bytes, const std::function<void(std::string_view)>& output) {
  const std::string chunk(65536, 'x');
  for (std::size_t sent = 0; sent < bytes; sent += chunk.size()) {
    output(std::string_view(chunk).substr(0, std::min(chunk.size(), bytes - sent)));
  }
  output("\n");
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); -1 where there is none.
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == std::string(key) + ":") {
      long kb = -1;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

// Starts the peak-memory count afresh (Linux); false where that is not possible.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear);
}

// Time stamps of every paint of the window's widgets, and of the status bar's text.
class PaintLog : public QObject {
 public:
  explicit PaintLog(TForm1& form) : form_(form) { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  std::vector<Clock::time_point> paints;
  std::vector<Clock::time_point> statusPaints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &form_) {
      const auto now = Clock::now();
      paints.push_back(now);
      if (watched == form_.StatusText) statusPaints.push_back(now);
    }
    return false;
  }

 private:
  TForm1& form_;
};

// The window as a pupil has it: a source of 500 lines, the stand-in compiler.
struct Window {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmor-bench-messages";
  NoDialogs dialogs;
  std::unique_ptr<TForm1> form;
  StandInCompiler compiler;

  Window() {
    std::filesystem::create_directories(dir);
    {
      std::ofstream source(dir / "prog.cpp", std::ios::binary);
      for (int i = 0; i < 500; ++i) source << "    int x = " << i << ";  // line\r\n";
    }
    SetUi(&dialogs);
    form = std::make_unique<TForm1>((dir / "velmor").string(),
                                    std::vector<std::string>{(dir / "prog.cpp").string()});
    form->SetToolRunnerForTesting(&compiler);
    form->resize(1200, 800);
    form->show();
    QApplication::processEvents();
  }
  ~Window() {
    form.reset();
    SetUi(nullptr);
    std::filesystem::remove_all(dir);
  }
};

struct BuildFigures {
  double resultPaintedMs = 0;  // from the compiler's end to the result line painted
  double longestGapMs = 0;     // the longest time without a paint while the build ran
  double peakAboveIdleMb = -1;
  double gapStartMs = 0;  // where the longest gap began, from the compiler's end
};

// One build: something asks for a repaint every frame (as a moving window
// would), and every paint is noted.
BuildFigures Build(Window& window) {
  TForm1& form = *window.form;
  form.StatusText->setText(QStringLiteral("…"));
  QApplication::processEvents();
  const long idleKb = StatusKb("VmRSS");
  const bool peakCounted = ResetPeakMemory();
  PaintLog log(form);
  QTimer frames;
  QObject::connect(&frames, &QTimer::timeout, &form, [&] { form.StatusText->update(); });
  frames.start(16);
  const auto started = Clock::now();
  form.SpeedButton1Click();  // returns once the result line is in the panel and the status bar
  const auto returned = Clock::now();
  // The result line painted: the next paint of the status bar's text.
  while (log.statusPaints.empty() || log.statusPaints.back() < returned) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (Clock::now() - returned > std::chrono::seconds(5)) break;
  }
  frames.stop();
  BuildFigures figures;
  figures.resultPaintedMs = Ms(log.statusPaints.back() - window.compiler.ended);
  auto last = started;
  for (const auto& paint : log.paints) {
    if (Ms(paint - last) > figures.longestGapMs) {
      figures.longestGapMs = Ms(paint - last);
      figures.gapStartMs = Ms(last - window.compiler.ended);
    }
    last = paint;
  }
  if (peakCounted && idleKb > 0) {
    figures.peakAboveIdleMb = static_cast<double>(StatusKb("VmHWM") - idleKb) / 1024.0;
  }
  return figures;
}

void Report(benchmark::State& state, const std::vector<BuildFigures>& builds, int rows) {
  double worstResult = 0, worstGap = 0, peak = -1, gapStart = 0;
  for (const auto& b : builds) {
    worstResult = std::max(worstResult, b.resultPaintedMs);
    if (b.longestGapMs > worstGap) gapStart = b.gapStartMs;
    worstGap = std::max(worstGap, b.longestGapMs);
    peak = std::max(peak, b.peakAboveIdleMb);
  }
  state.counters["rows"] = rows;
  state.counters["result_painted_worst_ms"] = worstResult;
  state.counters["paint_gap_worst_ms"] = worstGap;
  state.counters["gap_began_after_end_ms"] = gapStart;
  state.counters["peak_above_idle_MB"] = peak;
}

// 10,000 message lines: the time from the compiler's end to the result line on screen.
void BM_CompilerEndToResultLinePainted(benchmark::State& state) {
  Window window;
  window.compiler.write = [](const auto& output) { MessageLines(10000, output); };
  std::vector<BuildFigures> builds;
  for (auto _ : state) {
    builds.push_back(Build(window));
    state.SetIterationTime(builds.back().resultPaintedMs / 1000);
  }
  Report(state, builds, window.form->MessagePanel1->RowCount());
}
BENCHMARK(BM_CompilerEndToResultLinePainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Floods: the whole build's time, the paint gaps and the memory above idle.
void Flood(benchmark::State& state,
           const std::function<void(const std::function<void(std::string_view)>&)>& write) {
  Window window;
  window.compiler.write = write;
  std::vector<BuildFigures> builds;
  for (auto _ : state) {
    const auto started = Clock::now();
    builds.push_back(Build(window));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
  }
  Report(state, builds, window.form->MessagePanel1->RowCount());
}

void BM_OneLineOf50MB(benchmark::State& state) {
  Flood(state, [](const auto& output) { OneLine(std::size_t{50} << 20, output); });
}
BENCHMARK(BM_OneLineOf50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionLines(benchmark::State& state) {
  Flood(state, [](const auto& output) { MessageLines(1000000, output); });
}
BENCHMARK(BM_MillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
