// Speed of find and replace on a 1,000,000-line source: find-next, counting, the find bar's step,
// replace-all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "editor/find_in_editor.h"
#include "editor/sci_call.h"
#include "forms/panels/find_bar.h"

namespace {

std::string Source(long lines) { return bench::SampleSource(lines, "\n"); }

constexpr long kLines = 1'000'000;

EditorComponent& Editor() {
  static auto* editor = [] {
    auto* e = new EditorComponent();
    e->resize(900, 700);
    e->show();
    e->LoadText(Source(kLines));
    return e;
  }();
  return *editor;
}

FindOptions Options(const char* pattern, bool regex = false) {
  return {QString::fromUtf8(pattern), false, false, regex};
}

// F3 after an edit: the text is taken afresh, then the next match is selected.
void BM_FindNextAfterEdit(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const TextFinder finder(Options(state.range(0) ? "итого" : "TOTAL", state.range(0) != 0));
  Sci(editor, Sb::SCI_GOTOPOS, Sci(editor, Sb::SCI_POSITIONFROMLINE, kLines / 2));
  for (auto _ : state) {
    state.PauseTiming();
    SciText(editor, Sb::SCI_INSERTTEXT, 0, " ");
    Sci(editor, Sb::SCI_DELETERANGE, 0, 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(search.Find(finder, EditorSearch::Step::Next));
  }
}
BENCHMARK(BM_FindNextAfterEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// F3 again with nothing changed in between.
void BM_FindNext(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const TextFinder finder(Options("TOTAL"));
  for (auto _ : state) benchmark::DoNotOptimize(search.Find(finder, EditorSearch::Step::Next));
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMicrosecond);

// Counting every match for "N из M" (500,000 of them).
void BM_CountMatches(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const TextFinder finder(Options(state.range(0) ? "tot\\w+" : "total", state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(search.CountMatches(finder).total);
}
BENCHMARK(BM_CountMatches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One letter typed into the find bar's field: find, highlight around the visible lines, count.
void BM_FindBarKeystroke(benchmark::State& state) {
  EditorComponent& editor = Editor();
  static FindBar* bar = new FindBar(editor, nullptr);
  bar->ShowFind();
  int i = 0;
  for (auto _ : state)
    bar->FindEdit->setText((++i % 2) ? QStringLiteral("tota") : QStringLiteral("total"));
}
BENCHMARK(BM_FindBarKeystroke)->Unit(benchmark::kMillisecond);

// Replace all as one undo step, each time on the file as just opened (500,000 matches).
void BM_ReplaceAll(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const bool regex = state.range(0) != 0;
  const TextFinder finder(Options(regex ? "(tot)(al)" : "total", regex));
  const QString with = regex ? QStringLiteral("\\2\\1") : QStringLiteral("sum");
  const std::string source = Source(kLines);
  qsizetype replaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor.LoadText(source);
    state.ResumeTiming();
    replaced = search.ReplaceAll(finder, with);
  }
  state.counters["replaced"] = static_cast<double>(replaced);
}
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replace all with the progress window's calls, the replacement 1 or 10 times the match's
// length (500,000 matches): the longest time between two calls is how long the window
// goes without handling its events.
void BM_ReplaceAllWithProgress(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const TextFinder finder(Options("total"));
  const QString with = QStringLiteral("total").repeated(static_cast<int>(state.range(0)));
  const std::string source = Source(kLines);
  double longestGap = 0;
  int calls = 0;
  int longestBefore = 0;  // the call the longest gap ended at; -1 = the end
  const auto gapTo = [&](std::chrono::steady_clock::time_point from,
                         std::chrono::steady_clock::time_point to, int call) {
    const double gap = std::chrono::duration<double, std::milli>(to - from).count();
    if (gap > longestGap) {
      longestGap = gap;
      longestBefore = call;
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    editor.LoadText(source);
    state.ResumeTiming();
    auto last = std::chrono::steady_clock::now();
    int call = 0;
    search.ReplaceAll(finder, with, [&](int) {
      const auto now = std::chrono::steady_clock::now();
      gapTo(last, now, ++call);
      last = now;
      ++calls;
      QApplication::processEvents();
      return true;
    });
    gapTo(last, std::chrono::steady_clock::now(), -1);
  }
  state.counters["progress_calls"] = calls / static_cast<double>(state.iterations());
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["longest_gap_before_call"] = longestBefore;
}
BENCHMARK(BM_ReplaceAllWithProgress)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

// Taking a replace-all back with one undo.
void BM_UndoReplaceAll(benchmark::State& state) {
  EditorComponent& editor = Editor();
  EditorSearch search(editor);
  const TextFinder finder(Options("total"));
  const std::string source = Source(kLines);
  for (auto _ : state) {
    state.PauseTiming();
    editor.LoadText(source);
    search.ReplaceAll(finder, QStringLiteral("sum"));
    state.ResumeTiming();
    editor.undo();
  }
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
