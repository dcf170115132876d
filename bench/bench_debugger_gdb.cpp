// With the real gdb: starting a session up to the first breakpoint, and one step over with 50
// locals and a 1,000-element array in view, from the command to the view reported (gdb's time
// included; bench_debugger measures the core's share alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "debugger/debug_session.h"
#include "debugger/gdb_commands.h"
#include "debugger/gdb_locate.h"
#include "platform/captured_process.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/pipe_process.h"

namespace {

namespace fs = std::filesystem;

// main has 50 locals and an array of 1,000; the loop never ends, so stepping never runs out.
std::string Program() {
  std::string text = "int main() {\n  int arr[1000] = {0};\n";
  for (int i = 0; i < 49; ++i)
    text += "  int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  text += "  for (int i = 0;; i++) {\n";
  text += "    v0 += i;\n";  // the breakpoint's line: 53
  // The remainder keeps the index inside arr however long the loop runs.
  text += "    arr[i % 1000] = v0;\n  }\n}\n";
  return text;
}
constexpr int kLoopLine = 53;

class PipeTransport : public debugger::MiTransport {
 public:
  explicit PipeTransport(platform::PipeProcess& process) : process_(process) {}
  void Write(std::string_view line) override { process_.Write(line); }

 private:
  // Only a reference, so the process has to outlive the transport.
  platform::PipeProcess& process_;
};

class Views : public debugger::SessionListener {
 public:
  void Stopped(const debugger::StopView& view) override {
    ++stops;
    // Overwritten at each stop, so it holds the count from the latest view.
    locals = view.variables.size();
  }
  // A non-empty message also ends the wait in Pump before its time limit.
  void Failed(const std::string& message) override { failure = message; }
  int stops = 0;
  std::size_t locals = 0;
  std::string failure;
};

// One gdb session on the program, stopped at the loop's breakpoint.
struct Session {
  fs::path folder;
  std::string source;
  std::unique_ptr<platform::PipeProcess> process;
  std::unique_ptr<PipeTransport> transport;
  Views views;
  // Members are destroyed in reverse order, so the session goes first, then the views and
  // transport it was given, then the process.
  std::unique_ptr<debugger::DebugSession> session;

  // Moves gdb's output into the session on the calling thread until done() holds, a failure is
  // reported or 20 seconds pass. The condition is tested once more at the end, so the result tells
  // success from giving up.
  bool Pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && views.failure.empty() && std::chrono::steady_clock::now() < until) {
      const std::string bytes = process->Read(std::chrono::milliseconds(20));
      // The end of output is looked at only when a read brings nothing, so bytes already received
      // reach the session before it hears that the transport closed.
      if (!bytes.empty())
        session->Feed(bytes);
      else if (process->OutputEnded())
        session->TransportClosed();
      session->Tick();
    }
    return done();
  }

  // The caller sets folder and source first. The process must exist before the transport, and the
  // transport before the session.
  bool Start(const std::string& gdb, const std::string& programName) {
    process = platform::StartPipeProcess(debugger::GdbArgv(gdb, programName), folder.string());
    transport = std::make_unique<PipeTransport>(*process);
    debugger::SessionOptions options;
    options.sourceFolder = folder.string();
    options.workDir = folder.string();
    options.windows = platform::NativeValues().osTag == "win";
    session = std::make_unique<debugger::DebugSession>(*transport, views, options);
    session->Start();
    // Set before Run, since the program loops forever and would otherwise have nowhere to stop.
    session->InsertBreakpoint(source, kLoopLine);
    session->Run();
    // The first stop of any kind counts as success.
    return Pump([this] { return views.stops >= 1; });
  }

  ~Session() {
    // The session is still null if starting the process threw or Start was never called.
    if (session) {
      session->Quit();
      // Keeps reading after Quit, because the session reaches Dead only while its input is being
      // pumped.
      Pump([this] { return session->state() == debugger::DebugSession::State::Dead; });
    }
  }
};

struct Fixture {
  std::string gdb;
  fs::path folder;
  std::string source;
  std::string programName;
  std::string problem;

  Fixture() {
    try {
      gdb =
          debugger::FindGdb("", platform::ToolSearchPath(), platform::NativeValues().osTag == "win",
                            [](const std::string& name) { return platform::FileExists(name); });
    } catch (const std::exception& error) {
      // Kept as text so each benchmark can report itself skipped. Returning here leaves folder
      // empty, which the destructor checks before removing anything.
      problem = error.what();
      return;
    }
    // The random part is in the parent folder's name, so cleaning up removes the parent and
    // everything in it.
    folder = fs::temp_directory_path() /
             ("velmor-bench-gdb-" + std::to_string(std::random_device{}())) / "Мои программы";
    fs::create_directories(folder);
    source = (folder / "урок.cpp").string();
    programName = "урок" + platform::NativeValues().exeSuffix;
    platform::WriteWholeFile(source, Program());
    const std::string program = (folder / programName).string();
    // -g supplies the line numbers and local names, and -O0 keeps the variables and the stepping
    // close to the source.
    if (platform::RunCaptured(
            platform::Command{"", {"g++", "-g", "-O0", "-o", program, source}, false}, nullptr) !=
        0) {
      problem = "g++ failed";
    }
  }
  ~Fixture() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder.parent_path(), ignored);
  }
};

Fixture& Shared() {
  // Built on first use and shared by both benchmarks, so the program is compiled once, outside
  // their timed loops.
  static Fixture fixture;
  return fixture;
}

void BM_StartToFirstBreakpoint(benchmark::State& state) {
  Fixture& fixture = Shared();
  if (!fixture.problem.empty()) {
    state.SkipWithError(fixture.problem.c_str());
    return;
  }
  for (auto _ : state) {
    // Held by pointer so that reset() can end gdb at a chosen moment, while the timer is paused.
    auto session = std::make_unique<Session>();
    session->folder = fixture.folder;
    session->source = fixture.source;
    if (!session->Start(fixture.gdb, fixture.programName)) {
      state.SkipWithError(("no stop: " + session->views.failure).c_str());
      return;
    }
    state.PauseTiming();  // ending gdb is not part of starting
    session.reset();
    state.ResumeTiming();
  }
}
// Real time is needed because gdb works in another process, whose CPU time is not counted in this
// one.
BENCHMARK(BM_StartToFirstBreakpoint)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_StepOverToViewReported(benchmark::State& state) {
  Fixture& fixture = Shared();
  if (!fixture.problem.empty()) {
    state.SkipWithError(fixture.problem.c_str());
    return;
  }
  Session session;
  session.folder = fixture.folder;
  session.source = fixture.source;
  if (!session.Start(fixture.gdb, fixture.programName)) {
    state.SkipWithError(("no stop: " + session.views.failure).c_str());
    return;
  }
  for (auto _ : state) {
    // Read before the command is sent, so a stop reported while pumping is seen as new.
    const int before = session.views.stops;
    session.session->StepOver();
    if (!session.Pump([&] { return session.views.stops > before; })) {
      state.SkipWithError(("no stop: " + session.views.failure).c_str());
      return;
    }
  }
  state.counters["locals"] = static_cast<double>(session.views.locals);
}
BENCHMARK(BM_StepOverToViewReported)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
