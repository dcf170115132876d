// Re-indenting a badly indented 10,000-line program: the whole text, a few selected lines,
// and the steps around the library (checks, taking lines back, the caret).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/format_sample.h"
#include "formatter/astyle_library.h"
#include "formatter/code_formatter.h"

namespace {

void FormatWholeText(benchmark::State& state) {
  const std::string text = BadlyIndented(static_cast<int>(state.range(0)));
  formatter::FormatRequest request;
  request.text = text;
  request.caret = text.size() / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatter::FormatCode(request));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(FormatWholeText)->Arg(10000)->Unit(benchmark::kMillisecond);

void FormatSelectedLines(benchmark::State& state) {
  const std::string text = BadlyIndented(10000);
  formatter::FormatRequest request;
  request.text = text;
  request.lines = std::make_pair(std::size_t{5000}, std::size_t{5020});
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatter::FormatCode(request));
  }
}
BENCHMARK(FormatSelectedLines)->Unit(benchmark::kMillisecond);

// The library's own share of the time.
void LibraryAlone(benchmark::State& state) {
  const std::string text = BadlyIndented(10000);
  const std::string options = formatter::StyleOptions(formatter::FormatStyle::Allman);
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatter::RunArtisticStyle(text, options));
  }
}
BENCHMARK(LibraryAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
