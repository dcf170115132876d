// The session driver with the real gdb over a pipe process, on a program built with -g -O0 in a
// folder with blanks and Cyrillic letters: breakpoint, step, changes, recursion, exit code, crash.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugger/debug_session.h"
#include "debugger/gdb_commands.h"
#include "debugger/gdb_locate.h"
#include "platform/captured_process.h"
#include "platform/pipe_process.h"
#include "tests/debugger/pipe_transport.h"
#include "tests/support/processes_posix.h"
#include "tests/support/test_support.h"

namespace debugger {
namespace {

// Line numbers below refer to this text.
constexpr const char* kProgram =
    "#include <cstdio>\n"                                    // 1
    "volatile int divisor = 0;\n"                            // 2
    "int fact(int n) {\n"                                    // 3
    "  if (n <= 1)\n"                                        // 4
    "    return 1;\n"                                        // 5
    "  return n * fact(n - 1);\n"                            // 6
    "}\n"                                                    // 7
    "int divide(int a, int b) { return a / b; }\n"           // 8
    "int main() {\n"                                         // 9
    "  char word[] = \"\\x8f\\xe0\\xa8\\xa2\\xa5\\xe2\";\n"  // 10  "Привет" in CP866
    "  int sum = 0;\n"                                       // 11
    "  for (int i = 0; i < 4; i++) {\n"                      // 12
    "    sum += i;\n"                                        // 13
    "  }\n"                                                  // 14
    "  int f = fact(3);\n"                                   // 15
    "  std::printf(\"%s %d %d\\n\", word, sum, f);\n"        // 16
    "  return 33 + divide(sum, divisor);\n"                  // 17
    "}\n";                                                   // 18

// Collects the session's reports for the tests to wait on and compare. The lists only grow: an
// entry keeps its index after its breakpoint is deleted or its stop is left, and the tests count
// on those indexes.
class Recorder : public SessionListener {
 public:
  void Stopped(const StopView& view) override { views.push_back(view); }
  void BreakpointSet(int request, const Breakpoint& bp, const std::string&) override {
    if (request > 0) breakpoints.push_back(bp);
  }
  void BreakpointFailed(int, const std::string& message) override { problems.push_back(message); }
  void Evaluated(const std::string&, const std::string& value, bool) override {
    values.push_back(value);
  }
  void CommandFailed(const std::string& message) override { problems.push_back(message); }
  void Failed(const std::string& message) override { problems.push_back("failed: " + message); }
  void Finished() override { finished = true; }
  std::vector<StopView> views;
  std::vector<Breakpoint> breakpoints;
  std::vector<std::string> values;
  std::vector<std::string> problems;
  bool finished = false;
};

// One session goes through the whole story, and the stops are numbered across it: views[0] to
// views[5] are the loop, the loop again, the step, the recursion, the exit and the crash. A stop
// more or less anywhere shifts all that follow, so breakpoints are deleted as soon as they have
// served.
TEST(RealGdb, BreakStepRecursionExitCodeAndCrashInACyrillicFolder) {
  const std::string gdb =
      FindGdb("", platform::ToolSearchPath(), false,
              [](const std::string& name) { return ::access(name.c_str(), X_OK) == 0; });
  testsupport::TempDir temp("velmor-gdb");
  const std::filesystem::path folder = temp.path() / "Мои программы" / "Урок 1";
  std::filesystem::create_directories(folder);
  const std::string source = (folder / "урок 1.cpp").string();
  const std::string program = (folder / "урок 1").string();
  testsupport::WriteBytes(source, kProgram);
  std::string compilerOutput;
  const int built = platform::RunCaptured(
      platform::Command{"", {"g++", "-g", "-O0", "-o", program, source}, false},
      [&](std::string_view bytes) { compilerOutput += bytes; });
  // Fatal, as nothing below has a meaning without the program.
  ASSERT_EQ(built, 0) << compilerOutput;

  // The program's console: a pseudo-terminal, as the console runner gives it.
  const int console = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(console, 0);
  // The terminal side can be opened only after grantpt and unlockpt, so both come before the open
  // below.
  ASSERT_EQ(::grantpt(console), 0);
  ASSERT_EQ(::unlockpt(console), 0);
  // ptsname returns a buffer that a later call may overwrite; the string keeps a copy.
  const std::string consoleName = ::ptsname(console);
  // Its terminal side stays open, so that the program's output waits here after it ends.
  const int terminal = ::open(consoleName.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);

  auto process = platform::StartPipeProcess(GdbArgv(gdb, "урок 1"), folder.string());
  PipeTransport transport(*process);
  Recorder log;
  SessionOptions options;
  options.sourceFolder = folder.string();
  options.workDir = folder.string();
  options.commandBound = std::chrono::seconds(10);
  // The program's output goes to this terminal and is read from `console` further down, apart from
  // gdb's own output in the pipe.
  options.consoleTty = consoleName;
  // Declared after the transport and the log, which it uses, so it is destroyed before them.
  DebugSession session(transport, log, options);
  // Pumps gdb's output into the session until `done`, at most 10 s.
  const auto pump = [&](const std::function<bool()>& done) {
    return PumpUntil(*process, session, done, std::chrono::seconds(10),
                     std::chrono::milliseconds(50));
  };
  // The returned condition outlives this call, so it holds `n` by value; `log` is the test's own
  // and may be held by reference.
  const auto stops = [&](std::size_t n) { return [&log, n] { return log.views.size() >= n; }; };

  session.Start();
  session.InsertBreakpoint(source, 13);
  session.InsertBreakpoint(source, 14);  // no code there: gdb moves it
  // Both answers are needed before going on, since the deletion below uses the number that came
  // with the second one.
  ASSERT_TRUE(pump([&] { return log.breakpoints.size() == 2; }))
      << ::testing::PrintToString(log.problems);
  EXPECT_EQ(log.breakpoints[0].line, 13);
  EXPECT_EQ(log.breakpoints[1].requestedLine, 14);
  // Which line gdb picks instead is left open; it just cannot be 14.
  EXPECT_NE(log.breakpoints[1].line, 14);
  // Left in place, the moved breakpoint could add a stop and shift the numbering of the views.
  session.DeleteBreakpoint(log.breakpoints[1].number);

  // The breakpoint in the loop, then around the loop once more, then one step.
  ASSERT_TRUE(session.Run());
  ASSERT_TRUE(pump(stops(1))) << ::testing::PrintToString(log.problems);
  EXPECT_EQ(log.views[0].status, "Остановка в точке останова: строка 13, функция main");
  const auto value = [](const StopView& view, const std::string& name) {
    for (const auto& v : view.variables) {
      if (v.name == name) return v.value;
    }
    return std::string("<none>");
  };
  // The array holds CP866 bytes, and the view shows them decoded.
  EXPECT_EQ(value(log.views[0], "word"), "\"Привет\"");
  EXPECT_EQ(value(log.views[0], "i"), "0");
  ASSERT_TRUE(session.Continue());
  ASSERT_TRUE(pump(stops(2)));
  EXPECT_EQ(value(log.views[1], "i"), "1");
  EXPECT_EQ(value(log.views[1], "sum"), "0");
  ASSERT_TRUE(session.StepOver());
  ASSERT_TRUE(pump(stops(3)));
  EXPECT_EQ(log.views[2].event.kind, StopEvent::Kind::StepDone);
  EXPECT_EQ(log.views[2].changes, "sum = 1");
  ASSERT_TRUE(log.views[2].changedLine);
  // The line that made the change, not the one the program stopped on after it.
  EXPECT_EQ(log.views[2].changedLine->line, 13);
  EXPECT_EQ(log.views[2].frames.at(0).fullname, source);

  // Recursion: the base case of fact(3) is three calls deep.
  session.DeleteBreakpoint(log.breakpoints[0].number);
  session.InsertBreakpoint(source, 5);
  ASSERT_TRUE(session.Continue());
  ASSERT_TRUE(pump(stops(4)));
  // A reference into the vector: the next recorded stop may move the elements, so `deep` is not
  // used after the next pump.
  const StopView& deep = log.views[3];
  ASSERT_EQ(deep.frames.size(), 4u);
  for (int level = 0; level < 3; ++level) EXPECT_EQ(deep.frames[level].function, "fact");
  EXPECT_EQ(deep.frames[3].function, "main");
  EXPECT_EQ(deep.frames[0].line, 5);
  EXPECT_EQ(deep.frames[1].line, 6);
  EXPECT_EQ(value(deep, "n"), "1");

  // A watch changes the divisor: the program ends with 33 + 6 / 3, told from gdb's octal.
  session.Evaluate("divisor = 3");
  // The second run below has to reach the crash with no stop on the way.
  session.DeleteBreakpoint(log.breakpoints[2].number);
  ASSERT_TRUE(session.Continue());
  ASSERT_TRUE(pump(stops(5)));
  EXPECT_EQ(log.values, std::vector<std::string>{"3"});
  // sum is 0 + 1 + 2 + 3 = 6, and 33 + 6 / 3 = 35. gdb writes this code as 043, which read as
  // decimal would be 43.
  EXPECT_EQ(log.views[4].status, "Программа завершилась с кодом 35");
  // The program wrote to its own console, CP866 bytes as they are.
  std::string printed;
  pollfd ready{console, POLLIN, 0};
  // The output may come in pieces; 200 ms without any is taken as its end.
  while (::poll(&ready, 1, 200) > 0) {
    char buffer[256];
    const ssize_t n = ::read(console, buffer, sizeof buffer);
    if (n <= 0) break;
    printed.append(buffer, static_cast<std::size_t>(n));
  }
  // Searched for and not compared whole, because a terminal may change the line end. The two sixes
  // are sum and fact(3).
  EXPECT_NE(printed.find("\x8f\xe0\xa8\xa2\xa5\xe2 6 6"), std::string::npos) << printed;

  // Run again, no breakpoints: integer division by zero, explained at its line.
  ASSERT_TRUE(session.Run());
  ASSERT_TRUE(pump(stops(6)));
  const StopView& crash = log.views[5];
  EXPECT_EQ(crash.event.signalName, "SIGFPE");
  EXPECT_EQ(crash.status,
            "Программа аварийно остановлена (строка 8, функция divide): целочисленное деление на "
            "ноль: проверьте делители (SIGFPE)");
  // Frame 0 is divide, and frame 1 is main at the call.
  EXPECT_EQ(crash.frames.at(1).line, 17);
  // gdb still holds the crashed program, so its process exists until Quit; the same count is 0
  // afterwards.
  EXPECT_EQ(testsupport::ProcessesRunning(program), 1);

  session.Quit();
  ASSERT_TRUE(pump([&] { return log.finished; }));
  // Any exit code will do; what matters is that gdb ended within the 5 seconds.
  EXPECT_TRUE(process->Wait(std::chrono::seconds(5)).has_value());
  EXPECT_EQ(testsupport::ProcessesRunning(program), 0);
  EXPECT_TRUE(log.problems.empty()) << ::testing::PrintToString(log.problems);
  ::close(terminal);
  ::close(console);
}

// Two ways to have no debugger: a program that cannot be started throws at once, while one that
// starts and then ends is known by its closed output.
TEST(RealGdb, AGdbThatCannotStartOrDiesIsReported) {
  EXPECT_THROW(platform::StartPipeProcess({"/nonexistent/gdb", "-i=mi2"}, ""),
               platform::ProcessError);
  // A "gdb" that ends at once: the session learns it from the end of the output.
  auto process =
      platform::StartPipeProcess({"/bin/sh", "-c", "echo '=thread-group-added,id=\"i1\"'"}, "");
  PipeTransport transport(*process);
  Recorder log;
  DebugSession session(transport, log, SessionOptions{});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Written out and not left to PumpUntil, which also calls Tick. Here Feed and TransportClosed
  // are the only calls that can turn the session Dead.
  while (session.state() != DebugSession::State::Dead && std::chrono::steady_clock::now() < until) {
    const std::string bytes = process->Read(std::chrono::milliseconds(50));
    if (!bytes.empty())
      session.Feed(bytes);
    else if (process->OutputEnded())
      session.TransportClosed();
  }
  // Exactly one report, and fatal because the next check reads the first entry.
  ASSERT_EQ(log.problems.size(), 1u);
  EXPECT_EQ(log.problems[0],
            "failed: Отладчик gdb неожиданно завершил работу. Отладка остановлена.");
  // The shell ended normally with code 0, and the session still reports a failure: for a debugger
  // any unasked end is one.
  EXPECT_EQ(process->Wait(std::chrono::seconds(5)), 0);
}

}  // namespace
}  // namespace debugger
