// Speed of the editor on large sources: HTML export, opening (LoadText), saving (WholeText), line
// inserts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <string>

#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "editor/html_exporter.h"
#include "editor/sci_call.h"

namespace {

std::string Source(long lines) { return bench::SampleSource(lines); }

EditorComponent& Editor() {
  static auto* editor = new EditorComponent();
  return *editor;
}

void BM_ExportHtml(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each export styles the whole text again, as the first export after opening does.
    state.PauseTiming();
    Sci(editor, Sb::SCI_CLEARDOCUMENTSTYLE);
    state.ResumeTiming();
    const QByteArray html = RenderHtmlDocument(editor, QStringLiteral("File_export_html"));
    bytes = static_cast<std::size_t>(html.size());
    benchmark::DoNotOptimize(html.constData());
  }
  state.counters["html_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportHtml)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state) {
  EditorComponent& editor = Editor();
  const std::string text = Source(state.range(0));
  for (auto _ : state) {
    editor.LoadText(text);
    benchmark::DoNotOptimize(editor.LineCount());
  }
}
BENCHMARK(BM_LoadText)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WholeText(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  for (auto _ : state) {
    const std::string text = editor.WholeText();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_WholeText)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A line inserted in the middle of a large file, then read back: costs the line, not the file.
void BM_InsertLineInTheMiddle(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  const std::size_t middle = editor.LineCount() / 2;
  for (auto _ : state) {
    editor.InsertLine(middle, "  cout << i;");
    benchmark::DoNotOptimize(editor.Line(middle));
    benchmark::DoNotOptimize(editor.LineCount());
  }
}
BENCHMARK(BM_InsertLineInTheMiddle)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A character typed near the end of a large file, through the editor's key handling
// (change marks, trailing-blank trimming, completion): costs the keystroke, not the file.
void BM_TypeNearTheEnd(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  Sci(editor, Sb::SCI_GOTOLINE, Sci(editor, Sb::SCI_GETLINECOUNT) - 3);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &press);
  }
  benchmark::DoNotOptimize(editor.LineCount());
}
BENCHMARK(BM_TypeNearTheEnd)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
