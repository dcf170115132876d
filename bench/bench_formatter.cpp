// Re-indenting a badly indented 10,000-line program: the whole text, a few selected lines,
// and the steps around the library (checks, taking lines back, the caret).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "formatter/astyle_library.h"
#include "formatter/code_formatter.h"

namespace {

// A school program of about `lines` lines, indented every which way, with Cyrillic text.
std::string BadlyIndented(int lines) {
  static const char* const kPiece =
      "int f%d(int n){\n"
      "// сумма чисел от 1 до n\n"
      "\tint s=0;\n"
      "      for(int i=1;i<=n;i++){\n"
      "if(i%%2==0){\n"
      "   s+=i;}\n"
      "  else {\n"
      "s-=i;\n"
      "        }\n"
      "}\n"
      "switch(s){\n"
      "case 0: puts(\"ноль\"); break;\n"
      "  default:\n"
      "puts(\"не ноль\");\n"
      "}\n"
      "return s;}\n";
  std::string text;
  char buffer[600];
  for (int k = 0; static_cast<int>(std::count(text.begin(), text.end(), '\n')) < lines; ++k) {
    std::snprintf(buffer, sizeof buffer, kPiece, k);
    text += buffer;
  }
  return text;
}

void FormatWholeText(benchmark::State& state) {
  const std::string text = BadlyIndented(static_cast<int>(state.range(0)));
  formatter::FormatRequest request;
  request.text = text;
  request.caret = text.size() / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatter::FormatCode(request));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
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
