// Step into with the real g++ and gdb over lines that call the standard library: it stops on every
// next line of the pupil's file, as step over does, never a line later; and run to the caret
// in a folder whose name has blanks, Cyrillic letters and quotes, with a source named "-x.cpp".
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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
#include "tests/support/test_support.h"

namespace debugger {
namespace {

// One-line library calls, alone on their line and as the last line of a block. Line numbers
// below refer to this text.
constexpr const char* kLibraryCalls =
    "#include <algorithm>\n"                    // 1
    "#include <iostream>\n"                     // 2
    "#include <map>\n"                          // 3
    "#include <string>\n"                       // 4
    "#include <vector>\n"                       // 5
    "int main() {\n"                            // 6
    "  std::vector<int> v = {3, 1, 2};\n"       // 7
    "  std::string s = \"hi\";\n"               // 8
    "  std::map<int, int> m;\n"                 // 9
    "  int x = 0;\n"                            // 10
    "  v.push_back(x);\n"                       // 11
    "  x = 8;\n"                                // 12
    "  s += \"!\";\n"                           // 13
    "  m[x] = 1;\n"                             // 14
    "  std::cout << s << x << '\\n';\n"         // 15
    "  std::sort(v.begin(), v.end());\n"        // 16
    "  for (int i = 0; i < 2; i++) {\n"         // 17
    "    v.push_back(i);\n"                     // 18
    "  }\n"                                     // 19
    "  if (x > 0) {\n"                          // 20
    "    s.append(\"?\");\n"                    // 21
    "  }\n"                                     // 22
    "  while (m.size() < 3) {\n"                // 23
    "    m[x++] = 2;\n"                         // 24
    "  }\n"                                     // 25
    "  std::cout << s.size() << std::endl;\n"   // 26
    "  return static_cast<int>(v.size());\n"    // 27
    "}\n";                                      // 28

// Keeps what the session reports, in the order it arrives, so that a test can pump first and look
// afterwards. Stops go to `views`, whose growth is what NextStop waits for; refused commands,
// refused breakpoints and the session's own failure share `problems`.
class Recorder : public SessionListener {
 public:
  void Stopped(const StopView& view) override { views.push_back(view); }
  void CommandFailed(const std::string& message) override { problems.push_back(message); }
  void BreakpointFailed(int, const std::string& message) override { problems.push_back(message); }
  // The prefix tells a failure of the whole session from a refused command in the same list.
  void Failed(const std::string& message) override { problems.push_back("failed: " + message); }
  std::vector<StopView> views;
  std::vector<std::string> problems;
};

// A program built with -g -O0 from `text` in `folder` and debugged there by the real gdb.
class RealGdbSession {
 public:
  // Builds the program and leaves a started session; the caller still has to set breakpoints and
  // call Run. The checks are EXPECT and not ASSERT, because gtest's fatal checks return from the
  // function, which a constructor cannot do.
  RealGdbSession(const std::filesystem::path& folder, const std::string& name,
                 const std::string& text) {
    // A folder that already exists is no error here: the step test makes two sessions in the same
    // one.
    std::filesystem::create_directories(folder);
    // The full path also keeps a name such as "-x" from reaching g++ as an option, since the
    // argument then begins with the folder.
    source = (folder / (name + ".cpp")).string();
    testsupport::WriteBytes(source, text);
    std::string output;
    const int built = platform::RunCaptured(
        platform::Command{"", {"g++", "-g", "-O0", "-o", (folder / name).string(), source}, false},
        [&](std::string_view bytes) { output += bytes; });
    EXPECT_EQ(built, 0) << output;
    const std::string gdb =
        FindGdb("", platform::ToolSearchPath(), false,
                [](const std::string& path) { return ::access(path.c_str(), X_OK) == 0; });
    // gdb gets the program's bare name and the folder apart from it, so the name "-x" does reach
    // gdb's command line with its dash in front.
    process = platform::StartPipeProcess(GdbArgv(gdb, name), folder.string());
    transport = std::make_unique<PipeTransport>(*process);
    SessionOptions options;
    options.sourceFolder = folder.string();
    options.workDir = folder.string();
    options.commandBound = std::chrono::seconds(20);
    session = std::make_unique<DebugSession>(*transport, log, options);
    session->Start();
  }
  // Lets gdb leave by itself before it is killed: Quit is followed by a short pump that carries
  // the exchange on, and Kill ends whatever is left.
  ~RealGdbSession() {
    session->Quit();
    // The condition is never true, so this ends when the session is Dead or after 300 ms.
    Pump([] { return false; }, std::chrono::milliseconds(300));
    process->Kill();
  }

  // Pumps gdb's output into the session until `done`, at most `bound`.
  bool Pump(const std::function<bool()>& done,
            std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    // The result is `done` asked once more after the loop, so a condition met by the last bytes
    // read counts even if the time ran out meanwhile.
    return PumpUntil(*process, *session, done, bound);
  }
  // Waits for one stop more than there were at the call. Call it right after the command that lets
  // the program run, with no pumping between: a stop already recorded would not count, and the
  // wait would go on for another.
  bool NextStop() {
    const std::size_t before = log.views.size();
    return Pump([&] { return log.views.size() > before; });
  }
  // The line of the innermost frame, or 0 when the program has ended or the stop has no frames;
  // Walk ends on that 0. Needs at least one recorded stop, as it reads the last one.
  int Line() const {
    const StopView& view = log.views.back();
    return view.event.Ended() || view.frames.empty() ? 0 : view.frames.front().line;
  }

  // The lines `step` stops on, from line 7 to main's closing brace (`last`).
  std::vector<int> Walk(bool (DebugSession::*step)(), int last) {
    std::vector<int> lines;
    session->InsertBreakpoint(source, 7);
    EXPECT_TRUE(session->Run());
    EXPECT_TRUE(NextStop());
    // The full walk over kLibraryCalls has 27 stops, so 200 leaves ample room and still bounds a
    // step that never gets to `last`.
    while (Line() != 0 && lines.size() < 200) {
      lines.push_back(Line());
      // Checked after the line is recorded and before the next step: `last` is in the result, and
      // no step leaves main for the code that called it.
      if (Line() == last) break;
      EXPECT_TRUE((session.get()->*step)());
      // With no stop in time the walk ends early, and the short list fails the caller's
      // comparison.
      if (!NextStop()) break;
    }
    return lines;
  }

  std::string source;
  // The order of these members matters. The transport refers to the process, and the session to
  // the transport and the log; members are destroyed in reverse order, so the session goes first
  // and the process last.
  std::unique_ptr<platform::PipeProcess> process;
  std::unique_ptr<PipeTransport> transport;
  Recorder log;
  std::unique_ptr<DebugSession> session;
};

// Walks the same program twice, by step over and by step into, and wants one and the same list.
// Each session has its own block, so the first gdb is gone before the program is built again under
// the same name.
TEST(RealGdbSteps, StepIntoStopsOnEveryLineAfterALibraryCall) {
  testsupport::TempDir temp("velmor-steps");
  std::vector<int> over;
  std::vector<int> into;
  {
    RealGdbSession gdb(temp.path() / "Урок 7", "шаги", kLibraryCalls);
    over = gdb.Walk(&DebugSession::StepOver, 28);
    EXPECT_TRUE(gdb.log.problems.empty()) << ::testing::PrintToString(gdb.log.problems);
  }
  {
    RealGdbSession gdb(temp.path() / "Урок 7", "шаги", kLibraryCalls);
    into = gdb.Walk(&DebugSession::StepInto, 28);
    EXPECT_TRUE(gdb.log.problems.empty()) << ::testing::PrintToString(gdb.log.problems);
  }
  // Every line in order, each library call stepped over as a whole; the loops twice round.
  const std::vector<int> expected = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 17, 18,
                                     17, 20, 21, 23, 24, 23, 24, 23, 24, 23, 26, 27, 28};
  EXPECT_EQ(over, expected);
  EXPECT_EQ(into, expected);
}

TEST(RealGdbSteps, RunToTheCaretInAFolderWithBlanksCyrillicLettersAndQuotes) {
  testsupport::TempDir temp("velmor-caret");
  RealGdbSession gdb(temp.path() / "Мои \"программы\"" / "Урок 'семь'", "-x", kLibraryCalls);
  gdb.session->InsertBreakpoint(gdb.source, 7);
  ASSERT_TRUE(gdb.session->Run());
  ASSERT_TRUE(gdb.NextStop()) << ::testing::PrintToString(gdb.log.problems);
  EXPECT_EQ(gdb.Line(), 7);
  ASSERT_TRUE(gdb.session->RunToLine(gdb.source, 24));
  ASSERT_TRUE(gdb.NextStop()) << ::testing::PrintToString(gdb.log.problems);
  EXPECT_EQ(gdb.Line(), 24);
  EXPECT_EQ(gdb.log.views.back().status, "Программа дошла до строки с курсором: строка 24, функция main");
  // The caret's breakpoint went with its stop: the loop runs on to the program's end.
  ASSERT_TRUE(gdb.session->Continue());
  ASSERT_TRUE(gdb.NextStop());
  EXPECT_TRUE(gdb.log.views.back().event.Ended()) << gdb.log.views.back().status;
  EXPECT_TRUE(gdb.log.problems.empty()) << ::testing::PrintToString(gdb.log.problems);
}

TEST(RealGdbSteps, RunToALineOfAnotherFileIsRefusedInRussian) {
  testsupport::TempDir temp("velmor-caret");
  RealGdbSession gdb(temp.path() / "Урок", "урок", kLibraryCalls);
  gdb.session->InsertBreakpoint(gdb.source, 7);
  ASSERT_TRUE(gdb.session->Run());
  ASSERT_TRUE(gdb.NextStop());
  // The true result means just that the command was taken. The refusal comes later, through
  // CommandFailed, which is why the wait below is for a problem and not for a stop.
  ASSERT_TRUE(gdb.session->RunToLine((temp.path() / "Урок" / "другой.cpp").string(), 3));
  ASSERT_TRUE(gdb.Pump([&] { return !gdb.log.problems.empty(); }));
  // rfind with position 0 tests the beginning of the message; what follows the colon is left open.
  EXPECT_EQ(gdb.log.problems[0].rfind("Выполнить до строки 3 нельзя: ", 0), 0u)
      << gdb.log.problems[0];
  // Still stopped where it was: the next step is taken.
  EXPECT_EQ(gdb.session->state(), DebugSession::State::Stopped);
  ASSERT_TRUE(gdb.session->StepOver());
  ASSERT_TRUE(gdb.NextStop());
  EXPECT_EQ(gdb.Line(), 8);
}

// Stops at the bottom of a recursion with far more frames than a view carries, and checks that the
// view has the true depth, the innermost frames and main.
TEST(RealGdbSteps, ADeepStackSaysItsDepthAndShowsMain) {
  testsupport::TempDir temp("velmor-deep");
  RealGdbSession gdb(temp.path() / "Урок", "глубина",
                     "int down(int n) {\n"            // 1
                     "  if (n == 0)\n"                // 2
                     "    return 0;\n"                // 3
                     "  return 1 + down(n - 1);\n"    // 4
                     "}\n"                            // 5
                     "int main() { return down(5000) % 7; }\n");  // 6
  gdb.session->InsertBreakpoint(gdb.source, 3);
  ASSERT_TRUE(gdb.session->Run());
  ASSERT_TRUE(gdb.NextStop()) << ::testing::PrintToString(gdb.log.problems);
  const StopView& view = gdb.log.views.back();
  // down(5000) to down(0) make 5001 frames, and main is one more.
  EXPECT_EQ(view.depth, 5002);
  // The 100 innermost frames and main. Past the gap an index is no longer a level: main has index
  // 100 here and level 5001, counted from 0.
  ASSERT_EQ(view.frames.size(), 101u);
  EXPECT_EQ(view.frames[99].function, "down");
  EXPECT_EQ(view.frames[100].function, "main");
  EXPECT_EQ(view.frames[100].level, 5001);
  EXPECT_EQ(view.frames[0].line, 3);
}

// 20000 ints of 4 bytes are 80000 bytes, more than the 65536 of 64 KiB.
TEST(RealGdbSteps, AnArrayOverSixtyFourKibibytesIsShown) {
  testsupport::TempDir temp("velmor-array");
  RealGdbSession gdb(temp.path() / "Урок", "массив",
                     "int main() {\n"
                     "  int a[20000] = {0};\n"
                     "  a[1] = 7;\n"
                     "  return a[1];\n"
                     "}\n");
  gdb.session->InsertBreakpoint(gdb.source, 4);
  ASSERT_TRUE(gdb.session->Run());
  ASSERT_TRUE(gdb.NextStop()) << ::testing::PrintToString(gdb.log.problems);
  const StopView& view = gdb.log.views.back();
  ASSERT_EQ(view.variables.size(), 1u);
  // The beginning is enough: it shows the 7 in its place between zeros, however the long rest of
  // the array is written.
  EXPECT_EQ(view.variables[0].value.rfind("{0, 7, 0", 0), 0u) << view.variables[0].value;
}

}  // namespace
}  // namespace debugger
