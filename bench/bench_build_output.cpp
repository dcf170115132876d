// Reading a tool's output in bounded memory and linear time: one line of 50 MB, and 1,000,000
// message lines, through RunToolSteps (split, decode, read, hint, keep the whole text) and
// through the line splitter alone. Run it under "/usr/bin/time -v" for the peak memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "buildtools/build_log.h"

namespace {

constexpr std::size_t kChunk = 64 << 10;  // what a pipe read gives at a time

// A tool that prints `total` bytes of `pattern` in pipe-sized chunks.
class FloodRunner : public platform::ToolRunner {
 public:
  FloodRunner(std::string pattern, std::size_t total) : total_(total) {
    while (chunk_.size() < kChunk) chunk_ += pattern;
    chunk_.resize(kChunk - kChunk % pattern.size());
  }
  int Run(const platform::Command&, const std::function<void(std::string_view)>& output) override {
    for (std::size_t sent = 0; sent < total_; sent += chunk_.size()) {
      output(std::string_view(chunk_).substr(0, std::min(chunk_.size(), total_ - sent)));
    }
    return 1;
  }

 private:
  std::string chunk_;
  std::size_t total_;
};

void RunFlood(benchmark::State& state, const std::string& pattern, std::size_t total) {
  const auto hints = buildtools::HintTable::Parse(buildtools::BuiltInHintText());
  const std::vector<buildtools::ToolStep> steps{
      {platform::Command{"g++ p.cpp", {"g++", "p.cpp"}}, "", ""}};
  std::size_t rows = 0;
  std::size_t kept = 0;
  for (auto _ : state) {
    FloodRunner runner(pattern, total);
    rows = 0;
    const auto outcome =
        buildtools::RunToolSteps(steps, runner, hints, [&](buildtools::LogLine) { ++rows; });
    kept = outcome.fullOutput.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
}

// 50 MB without a line break (a source line quoted back, or a runaway print).
void BM_RunToolSteps_OneLineOf50MB(benchmark::State& state) {
  RunFlood(state, "int a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; ",
           50'000'000);
}
BENCHMARK(BM_RunToolSteps_OneLineOf50MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// 1,000,000 lines of real-looking messages, quotes and carets (about 60 MB).
void BM_RunToolSteps_MillionLines(benchmark::State& state) {
  const std::string lines =
      "задача 1.cpp:12:5: error: ‘x’ was not declared in this scope\n"
      "   12 |     x = 2;\n"
      "      |     ^\n"
      "задача 1.cpp:13:9: warning: unused variable ‘k’ [-Wunused-variable]\n";
  RunFlood(state, lines, lines.size() * 250'000);
}
BENCHMARK(BM_RunToolSteps_MillionLines)->Unit(benchmark::kMillisecond)->Iterations(2);

// The splitter alone on both floods.
void BM_LineSplitter(benchmark::State& state) {
  const bool oneLine = state.range(0) == 0;
  std::string chunk;
  const std::string piece = oneLine ? std::string(64, 'x') : std::string(59, 'x') + "\n";
  while (chunk.size() < kChunk) chunk += piece;
  const std::size_t total = oneLine ? 50'000'000 : 60'000'000;
  for (auto _ : state) {
    buildtools::LineSplitter splitter;
    std::size_t lines = 0;
    auto sink = [&](std::string_view, std::size_t) { ++lines; };
    for (std::size_t sent = 0; sent < total; sent += chunk.size()) splitter.Feed(chunk, sink);
    splitter.Finish(sink);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_LineSplitter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
