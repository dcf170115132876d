// Checking a program against tests: what a run adds per test beyond the program's own start and
// end, judging an output of 100 MB (decoding both sides and comparing them), importing 1,000 tests.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "buildtools/cp866.h"
#include "platform/captured_process.h"
#include "testrun/import_plan.h"
#include "testrun/test_folder.h"
#include "testrun/test_runner.h"
#ifdef VELMOR_BENCH_ZIP
#include "tests/support/zip_writer.h"
#endif

namespace {

namespace fs = std::filesystem;
using testrun::CompareMode;

constexpr std::size_t kOutputBytes = std::size_t{100} << 20;

// 100 MB of output the way programs print it: numbers and words, Cyrillic in CP866, CR LF.
const std::string& Output() {
  static const std::string bytes = [] {
    const std::string piece =
        EncodeCp866("12345 -6.789012 ответ 42\r\nстрока из нескольких слов 3.14159\r\n");
    std::string text;
    text.reserve(kOutputBytes + piece.size());
    while (text.size() < kOutputBytes) text += piece;
    return text;
  }();
  return bytes;
}

// The same text as an expected file written elsewhere: UTF-8, LF.
const std::string& ExpectedUtf8() {
  static const std::string bytes = [] {
    std::string text = DecodeCp866(Output());
    std::string lf;
    lf.reserve(text.size());
    for (char c : text) {
      if (c != '\r') lf += c;
    }
    return lf;
  }();
  return bytes;
}

// The comparison alone, by mode: the expected file as the panel writes it (CP866, CR LF)
// and as a file from elsewhere (UTF-8, LF), against the program's CP866 output.
template <bool kUtf8Expected>
void BM_Compare100MB(benchmark::State& state) {
  // A copy, so that no comparison meets the same bytes at the same address.
  const std::string expected = kUtf8Expected ? ExpectedUtf8() : Output();
  testrun::CompareOptions options;
  options.mode = static_cast<CompareMode>(state.range(0));
  for (auto _ : state) {
    const testrun::Difference d = testrun::CompareOutput(expected, Output(), options);
    if (!d.equal) state.SkipWithError("outputs differ");
    benchmark::DoNotOptimize(d.equal);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kOutputBytes));
  state.SetLabel(std::string(testrun::ModeName(options.mode)) +
                 (kUtf8Expected ? ", expected in UTF-8" : ", expected in CP866"));
}
void BM_Compare100MB_Cp866(benchmark::State& s) { BM_Compare100MB<false>(s); }
void BM_Compare100MB_Utf8(benchmark::State& s) { BM_Compare100MB<true>(s); }
BENCHMARK(BM_Compare100MB_Cp866)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare100MB_Utf8)->Arg(0)->Unit(benchmark::kMillisecond);

// A whole judgement at the output cap: 16 MB compared and decoded for the panel.
void BM_JudgeAtTheCap(benchmark::State& state) {
  platform::LimitedResult run;
  run.output = Output().substr(0, testrun::kOutputCap);
  const std::string expected = run.output;
  for (auto _ : state) {
    const testrun::TestResult r = testrun::Judge(run, std::nullopt, expected, {}, false);
    if (r.verdict != testrun::Verdict::Accepted) state.SkipWithError("outputs differ");
    benchmark::DoNotOptimize(r.output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(run.output.size()));
}
BENCHMARK(BM_JudgeAtTheCap)->Unit(benchmark::kMillisecond);

// A program that reads one number and prints one, and a source with 100 tests for it.
struct Task {
  fs::path dir;
  std::string program;
  std::vector<testrun::TestFiles> tests;
  Task() {
    dir = fs::temp_directory_path() / ("velmor-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string source = (dir / "twice.cpp").string();
    std::ofstream(source)
        << "#include <cstdio>\nint main() { long long x = 0; "
           "if (std::scanf(\"%lld\", &x) == 1) std::printf(\"%lld\\n\", 2 * x); }\n";
    program = (dir / "twice").string();
    if (platform::RunCaptured({"", {"g++", "-O1", "-o", program, source}}, nullptr) != 0) {
      throw std::runtime_error("g++ failed");
    }
    testrun::TestFolder folder(source);
    for (int i = 1; i <= 100; ++i) {
      folder.Add({std::to_string(i), std::to_string(2 * i)});
    }
    tests = folder.List();
  }
  ~Task() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Task& TheTask() {
  static Task task;
  return task;
}

// The yardstick: the program started with a pipe for its output and waited for,
// nothing else (its input empty).
void BM_ProgramAlone(benchmark::State& state) {
  Task& task = TheTask();
  for (auto _ : state) {
    std::string out;
    platform::RunCaptured({"", {task.program}}, [&](std::string_view s) { out += s; });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("one start of the program");
}
BENCHMARK(BM_ProgramAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// 100 tests in one run; the time shown is per test: scratch folder, input files,
// the limited run, output.txt looked for, the comparison, the folder removed.
void BM_RunOneHundredTests(benchmark::State& state) {
  Task& task = TheTask();
  double wallMs = 0, programMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto results = testrun::RunTests(task.program, task.tests, {});
    wallMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (const auto& r : results) {
      if (r.verdict != testrun::Verdict::Accepted) state.SkipWithError(r.Text().c_str());
      programMs += r.wallMs;
    }
  }
  const double tests = static_cast<double>(state.iterations()) * 100;
  state.counters["per_test_ms"] = wallMs / tests;
  // The program's own run as the runner measured it, start to end.
  state.counters["program_ms"] = programMs / tests;
}
BENCHMARK(BM_RunOneHundredTests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A task's 1,000 tests in Kattis' layout (sample/ and secret/ with subtask folders whose numbers
// clash, NN.in / NN.ans), a few hundred bytes each, as a folder and as an archive.
struct ImportSource {
  fs::path dir;
  std::string folder, archive;
  ImportSource() {
    dir = fs::temp_directory_path() /
          ("velmor-bench-import-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    folder = (dir / "data").string();
    archive = (dir / "data.zip").string();
#ifdef VELMOR_BENCH_ZIP
    std::vector<testsupport::ZipItem> items;
#endif
    for (int i = 0; i < kImportTests; ++i) {
      const std::string sub = i < 3 ? "sample" : "secret/group" + std::to_string(i / 100 + 1);
      const std::string stem = sub + "/" + testrun::TestFolder::NumberName(i % 100 + 1);
      const std::string input = std::string(200, 'x') + std::to_string(i) + "\r\n";
      const std::string answer = std::to_string(2 * i) + "\r\n";
      fs::create_directories(dir / "data" / sub);
      std::ofstream(dir / "data" / (stem + ".in"), std::ios::binary) << input;
      std::ofstream(dir / "data" / (stem + ".ans"), std::ios::binary) << answer;
#ifdef VELMOR_BENCH_ZIP
      items.push_back({.name = "data/" + stem + ".in", .bytes = input});
      items.push_back({.name = "data/" + stem + ".ans", .bytes = answer});
#endif
    }
#ifdef VELMOR_BENCH_ZIP
    std::ofstream(archive, std::ios::binary) << testsupport::ZipBytes(items);
#endif
  }
  ~ImportSource() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static constexpr int kImportTests = 1000;
};

ImportSource& TheImportSource() {
  static ImportSource source;
  return source;
}

// The whole import of 1,000 tests from a folder into a source's empty tests folder: the plan
// (every folder looked through, files paired and sorted) and the copy.
void BM_ImportThousandTestsFromFolder(benchmark::State& state) {
  ImportSource& source = TheImportSource();
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(source.dir / "prog_tests", ec);
    testrun::TestFolder folder((source.dir / "prog.cpp").string());
    state.ResumeTiming();
    const testrun::ImportPlan plan = testrun::PlanImport(source.folder);
    if (plan.tests.size() != ImportSource::kImportTests) state.SkipWithError("tests missing");
    testrun::ApplyImport(plan, folder, testrun::ImportMode::Add);
  }
  state.SetLabel("plan and copy, 1,000 tests");
}
BENCHMARK(BM_ImportThousandTestsFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VELMOR_BENCH_ZIP
// The same from a ZIP archive: unpacked, planned, copied, the unpacked folder removed.
void BM_ImportThousandTestsFromZip(benchmark::State& state) {
  ImportSource& source = TheImportSource();
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(source.dir / "prog_tests", ec);
    testrun::TestFolder folder((source.dir / "prog.cpp").string());
    state.ResumeTiming();
    const testrun::ArchiveImport archive(source.archive);
    if (archive.Plan().tests.size() != ImportSource::kImportTests) {
      state.SkipWithError("tests missing");
    }
    testrun::ApplyImport(archive.Plan(), folder, testrun::ImportMode::Add);
  }
  state.SetLabel("unpack, plan and copy, 1,000 tests");
}
BENCHMARK(BM_ImportThousandTestsFromZip)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
