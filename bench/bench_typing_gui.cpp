// Typing on large texts in a shown, painted editor window: each key with the repaint it causes,
// and the processor time the idle window uses with the caret at the end of a long line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <ctime>
#include <memory>
#include <string>

#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"

namespace {

std::string Source(long lines) { return bench::SampleSource(lines); }

// One line of `bytes` bytes of code.
std::string LongLine(long bytes) {
  const std::string piece = "a[i] = b + 42; /* x */ ";
  std::string text;
  text.reserve(static_cast<std::size_t>(bytes) + piece.size() + 2);
  while (static_cast<long>(text.size()) < bytes) text += piece;
  text += "\r\n";
  return text;
}

// The editor in a shown, active window, as the program has it.
EditorComponent& Editor() {
  static auto* editor = [] {
    auto* e = new EditorComponent();
    e->resize(1200, 800);
    e->show();
    QApplication::setActiveWindow(e);
    e->setFocus();
    QApplication::processEvents();
    return e;
  }();
  return *editor;
}

// A key press and release as the window gets them, then one paint of the whole editor (at
// least what the key changed, as a real window paints it).
void Key(EditorComponent& editor, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &release);
  editor.viewport()->update();
  QApplication::processEvents();
}

void Open(EditorComponent& editor, const std::string& text, long caretLine, bool lineEnd) {
  editor.LoadText(text);
  long line = caretLine < 0 ? Sci(editor, Sb::SCI_GETLINECOUNT) - 1 : caretLine;
  const long position = lineEnd ? Sci(editor, Sb::SCI_GETLINEENDPOSITION, line)
                                : Sci(editor, Sb::SCI_POSITIONFROMLINE, line);
  Sci(editor, Sb::SCI_GOTOPOS, position);
  Sci(editor, Sb::SCI_SCROLLCARET);
  QApplication::processEvents();
  editor.viewport()->repaint();
}

// state.range(0): 0 first line, 1 middle line, 2 last line; caret at the line's end.
void BM_KeyIn1MLines(benchmark::State& state) {
  EditorComponent& editor = Editor();
  const long lines = 1000000;
  const long where[] = {0, lines / 2, -1};
  Open(editor, Source(lines), where[state.range(0)], true);
  for (auto _ : state) Key(editor, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BM_KeyIn1MLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A Return and a Backspace that takes it back, at the end of the last (or middle) line.
void BM_ReturnIn1MLines(benchmark::State& state) {
  EditorComponent& editor = Editor();
  const long lines = 1000000;
  Open(editor, Source(lines), state.range(0) == 2 ? -1 : lines / 2, true);
  for (auto _ : state) {
    Key(editor, Qt::Key_Return, QStringLiteral("\r"));
    Key(editor, Qt::Key_Backspace, QString());
  }
}
BENCHMARK(BM_ReturnIn1MLines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// state.range(0): the line's length in bytes; caret at its end.
void BM_KeyOnALongLine(benchmark::State& state) {
  EditorComponent& editor = Editor();
  Open(editor, LongLine(state.range(0)), 0, true);
  for (auto _ : state) Key(editor, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BM_KeyOnALongLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_ReturnOnALongLine(benchmark::State& state) {
  EditorComponent& editor = Editor();
  Open(editor, LongLine(state.range(0)), 0, true);
  for (auto _ : state) {
    Key(editor, Qt::Key_Return, QStringLiteral("\r"));
    Key(editor, Qt::Key_Backspace, QString());
  }
}
BENCHMARK(BM_ReturnOnALongLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Processor time of the idle window (the caret blinking at the end of a long line) per
// second of wall time; the counter cpu_percent is the share of one core.
void BM_IdleWithCaretAtLongLineEnd(benchmark::State& state) {
  EditorComponent& editor = Editor();
  Open(editor, LongLine(state.range(0)), 0, true);
  double cpuPercent = 0;
  for (auto _ : state) {
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    cpuPercent = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
    state.SetIterationTime(cpu);
  }
  state.counters["cpu_percent"] = cpuPercent;
}
BENCHMARK(BM_IdleWithCaretAtLongLineEnd)
    ->Arg(10 << 20)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
