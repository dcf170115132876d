// Zoom steps and theme switches of the shown main window holding 1,000,000 lines: the command
// and the repaint of the whole window it causes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/no_dialogs.h"
#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "forms/services/app_theme.h"
#include "forms/services/view_zoom.h"

namespace {

// The main window with a million lines, the caret in the middle, the user's options in a folder
// of the benchmark's own.
struct Window {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmor-bench-view";
  QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  NoDialogs dialogs;
  std::unique_ptr<TForm1> form;

  Window() {
    std::filesystem::create_directories(dir / "config");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    SetUi(&dialogs);
    form = std::make_unique<TForm1>((dir / "velmor").string(), std::vector<std::string>{});
    form->resize(1200, 800);
    form->show();
    form->SynEdit1->LoadText(bench::SampleSource(1000000));
    Sci(*form->SynEdit1, Sb::SCI_GOTOLINE, 500000);
    form->MenuItemMessagesClick();  // the message panel shown as after a build
    QApplication::processEvents();
    form->repaint();
  }
  ~Window() {
    form.reset();
    ResetThemeForTesting();
    SetUi(nullptr);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    std::filesystem::remove_all(dir);
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

// Ctrl+= and Ctrl+- in turn, each with the whole window painted at once.
void BM_ZoomStepIn1MLines(benchmark::State& state) {
  TForm1& form = *TheWindow().form;
  int step = 1;
  for (auto _ : state) {
    form.Zoom->Step(step);
    step = -step;
    form.repaint();
  }
  form.Zoom->Reset();
}
BENCHMARK(BM_ZoomStepIn1MLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// To the projector's 24 points and back to 12 in one step each.
void BM_ZoomToDoubleIn1MLines(benchmark::State& state) {
  TForm1& form = *TheWindow().form;
  bool large = false;
  for (auto _ : state) {
    large = !large;
    form.Zoom->SetPoints(large ? 24 : 12);
    form.repaint();
  }
  form.Zoom->Reset();
}
BENCHMARK(BM_ZoomToDoubleIn1MLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Тёмная тема" on and off in turn, each with the whole window painted at once.
void BM_ThemeSwitchIn1MLines(benchmark::State& state) {
  TForm1& form = *TheWindow().form;
  for (auto _ : state) {
    form.MenuItemDarkThemeClick();
    form.repaint();
  }
  if (IsDarkTheme()) form.MenuItemDarkThemeClick();
}
BENCHMARK(BM_ThemeSwitchIn1MLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
