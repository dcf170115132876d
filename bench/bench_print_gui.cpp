// Printing 20,000 lines: the window's share (taking the styled text) against the whole print
// to a PDF file, which runs on a thread of its own.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "editor/print_document.h"
#include "editor/sci_call.h"

namespace {

EditorComponent& Editor(long lines) {
  static auto* editor = new EditorComponent();
  static long loaded = -1;
  if (loaded != lines) {
    editor->LoadText(bench::SampleSource(lines));
    loaded = lines;
  }
  return *editor;
}

EditorColours Light() { return EditorColoursOf(Theme::Light, QPalette()); }

// What the window's thread does before the print starts; the text styled afresh each time.
void BM_TakePrintSource(benchmark::State& state) {
  EditorComponent& editor = Editor(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Sci(editor, Sb::SCI_CLEARDOCUMENTSTYLE);
    state.ResumeTiming();
    const PrintSource source =
        TakePrintSource(editor, Light(), QStringLiteral("a.cpp"), QStringLiteral("01.01.2027"));
    benchmark::DoNotOptimize(source.text.data());
  }
}
BENCHMARK(BM_TakePrintSource)->Arg(20000)->Unit(benchmark::kMillisecond);

// The pages themselves, laid out and drawn into a PDF (off the window's thread in the program).
void BM_PaintPdf(benchmark::State& state) {
  const PrintSource source = TakePrintSource(Editor(state.range(0)), Light(),
                                             QStringLiteral("a.cpp"), QStringLiteral("01.01.2027"));
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
    pages = PaintDocument(source, printer);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PaintPdf)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
