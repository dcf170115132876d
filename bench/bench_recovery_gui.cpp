// Cost of a recovery copy of a large unsaved text, of start-up reading of huge or broken settings
// files, and of start-up with a recovery folder full of garbage.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "app/app_state.h"
#include "app/config_files.h"
#include "app/recovery.h"
#include "bench/no_dialogs.h"
#include "bench/sample_source.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/recovery_keeper.h"
#include "forms/services/ui_seam.h"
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
  recovery::Copy copy;
  copy.fileName = "/home/pupil/prog.cpp";
  copy.savedAt = 1765795320;
  for (auto _ : state) {
    copy.text = editor.WholeText();
    store.Write(copy);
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

// The recovery folder as a start finds it: clean, with 1,000 files that are no copies
// (garbage bytes, cut-short copies), and with those and 30 copies left for later.
enum FolderCase { kCleanFolder, kGarbageFolder, kGarbageAndCopiesFolder };

// Points the user's data folder at one of the bench's own, filled for the case; returns the
// recovery folder in it.
std::string UseRecoveryFolder(int folderCase) {
  const std::string data = Scratch().path().toStdString() + "/data" + std::to_string(folderCase);
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
  const std::string folder = RecoveryKeeper::Folder().toStdString();
  if (platform::ProbeFile(folder).kind == platform::FileProbe::Kind::Missing) {
    platform::CreateFolders(folder);
    if (folderCase != kCleanFolder) {
      for (int i = 0; i < 1000; ++i) {
        std::string bytes;
        if (i % 3 == 0) {
          bytes = "VELMOR-RECOVERY 2\ntime 1\nkind 4\n.cpp\n";  // cut short
        } else {
          for (int b = 0; b < 1024; ++b)
            bytes += static_cast<char>(((i + 1) * (b + 7) * 2654435761u) >> 24);
        }
        platform::WriteWholeFile(folder + "/garbage" + std::to_string(i) + ".recovery", bytes);
      }
    }
    if (folderCase == kGarbageAndCopiesFolder) {
      for (int i = 0; i < 30; ++i) {
        recovery::Store killed(folder);
        recovery::Copy copy;
        copy.savedAt = QDateTime::currentSecsSinceEpoch() - 100 + i;
        copy.text = Source(200);
        copy.kind = ".cpp";
        killed.Write(copy);
      }
    }
  }
  return folder;
}


// The scan alone: the folder read once, each file told apart by its first bytes.
void BM_RecoveryFolderScan(benchmark::State& state) {
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  const std::string folder = UseRecoveryFolder(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    recovery::Store store(folder);
    found = store.TakeOrphans(QDateTime::currentSecsSinceEpoch()).size();
  }
  state.counters["copies"] = static_cast<double>(found);
  qputenv("XDG_DATA_HOME", savedData);
}
BENCHMARK(BM_RecoveryFolderScan)
    ->Arg(kCleanFolder)
    ->Arg(kGarbageFolder)
    ->Arg(kGarbageAndCopiesFolder)
    ->Unit(benchmark::kMillisecond);

// The whole start: the main window made, shown, and the event loop run until the copies were
// offered (and left for later). The goal: garbage costs under 50 ms more than a clean folder.
void BM_StartupWithRecoveryFolder(benchmark::State& state) {
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  UseRecoveryFolder(static_cast<int>(state.range(0)));
  NoDialogs dialogs;
  SetUi(&dialogs);
  const std::string program = Scratch().path().toStdString() + "/prog/velmor";
  for (auto _ : state) {
    auto* form = new TForm1(program, {});
    form->show();
    while (!form->Recovery()->Offered()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    delete form;
    state.ResumeTiming();
  }
  SetUi(nullptr);
  qputenv("XDG_DATA_HOME", savedData);
}
BENCHMARK(BM_StartupWithRecoveryFolder)
    ->Arg(kCleanFolder)
    ->Arg(kGarbageFolder)
    ->Arg(kGarbageAndCopiesFolder)
    ->Unit(benchmark::kMillisecond);

}  // namespace
