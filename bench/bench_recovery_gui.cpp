// Cost of a recovery copy of a large unsaved text, and of start-up reading of huge or broken
// settings files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>

#include "app/app_state.h"
#include "app/config_files.h"
#include "app/recovery.h"
#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "platform/files.h"

namespace {

std::string Source(long lines) { return bench::SampleSource(lines); }

EditorComponent& Editor() {
  static auto* editor = new EditorComponent();
  return *editor;
}

const QTemporaryDir& Scratch() {
  static const QTemporaryDir dir;
  return dir;
}

// One copy as the keeper writes it: the editor's text taken, framed and written safely
// (temporary file, flush to disk, rename). Only taking the text (below) holds up the
// window; the writing runs on a thread of its own.
void BM_RecoveryCopy(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  editor.SetWholeText(editor.WholeText() + "x");
  recovery::Store store(Scratch().path().toStdString() + "/recovery");
  for (auto _ : state) {
    store.Write({"/home/pupil/prog.cpp", 1765795320, editor.WholeText()});
  }
  store.RemoveOwn();
  state.SetBytesProcessed(state.iterations() * static_cast<long>(editor.WholeText().size()));
}
BENCHMARK(BM_RecoveryCopy)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The parts of one copy: taking the text from the editor, and writing it.
void BM_RecoveryCopyTextOnly(benchmark::State& state) {
  EditorComponent& editor = Editor();
  editor.LoadText(Source(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(editor.WholeText());
}
BENCHMARK(BM_RecoveryCopyTextOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Start-up reading of key_ccpp.ini and gcc.ini as the main window does it, for the
// broken files a school machine may hold.
enum ConfigCase { kManyEntries, kGarbage, kHugeLine, kTooLarge };

void BM_StartupConfigFiles(benchmark::State& state) {
  const std::string dir = Scratch().path().toStdString() + "/prog" + std::to_string(state.range(0));
  platform::CreateFolders(dir);
  std::string keys;
  std::string ini = "[System]\r\nDirGCC=C:\\MinGW\r\nactiv_compil=3\r\n";
  switch (state.range(0)) {
    case kManyEntries:  // 100,000 entries, and as many INI keys
      for (int i = 0; i < 100000; ++i) keys += "keyword" + std::to_string(i) + "\r\n";
      for (int i = 0; i < 100000; ++i)
        ini += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
      break;
    case kGarbage:  // 4 MB of random bytes
      for (int i = 0; i < (4 << 20); ++i) keys += static_cast<char>((i * 2654435761u) >> 24);
      ini = keys;
      break;
    case kHugeLine:  // one line of 4 MB
      keys.assign(4 << 20, 'w');
      ini += "DirGCC=" + keys + "\r\n";
      break;
    case kTooLarge:  // past the settings limit: refused before it is read
      keys.assign(platform::kMaxSettingsBytes + 1, 'k');
      ini = keys;
      break;
  }
  platform::WriteWholeFile(dir + "/key_ccpp.ini", keys);
  platform::WriteWholeFile(dir + "/gcc.ini", ini);
  AppState.ProgramDir = dir + "/";
  for (auto _ : state) {
    try {
      LoadKeywordList(Editor());
    } catch (...) {
    }
    try {
      LoadCompilerSettings();
    } catch (...) {
    }
  }
}
BENCHMARK(BM_StartupConfigFiles)
    ->Arg(kManyEntries)
    ->Arg(kGarbage)
    ->Arg(kHugeLine)
    ->Arg(kTooLarge)
    ->Unit(benchmark::kMillisecond);

}  // namespace
