// Running a real tool with its output captured: exit codes, merged streams, large output, start
// failures.
#include "platform/captured_process.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/tool_text.h"
#include "tests/support/process_probe.h"
#include "tests/support/test_support.h"

namespace {

// The stand-in tool built beside the tests (tests/core/standin): its arguments
// are "out TEXT", "err TEXT", "bytes N" (N bytes of 'x'), "hex HEX", "exit N", in order.
platform::Command StandIn(const std::vector<std::string>& args) {
  platform::Command command;
  command.argv.push_back(CAPTURE_STANDIN);
  command.text = std::string("\"") + CAPTURE_STANDIN + "\"";
  for (const auto& a : args) {
    command.argv.push_back(a);
    command.text += " " + a;
  }
  return command;
}

// The stand-in writes text lines in its C library's text mode, which ends them
// with CR LF on Windows; the capture itself passes bytes unchanged.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct Captured {
  int exitCode;
  std::string output;
  int chunks = 0;
};

Captured RunStandIn(const std::vector<std::string>& args) {
  Captured c{};
  c.exitCode = platform::RunCaptured(StandIn(args), [&](std::string_view chunk) {
    EXPECT_FALSE(chunk.empty());
    c.output.append(chunk);
    ++c.chunks;
  });
  return c;
}

TEST(CapturedProcessTest, GivesExitCodesAndBothStreamsInOrder) {
  const Captured a = RunStandIn({"out", "one", "err", "two", "out", "three", "exit", "0"});
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_EQ(WithoutCr(a.output), "one\ntwo\nthree\n");
  EXPECT_EQ(RunStandIn({"exit", "1"}).exitCode, 1);
  EXPECT_EQ(RunStandIn({"err", "x", "exit", "42"}).exitCode, 42);
}

TEST(CapturedProcessTest, ReadsAMegabyteWithoutDeadlock) {
  const Captured big = RunStandIn({"bytes", "1048576", "err", "end", "exit", "3"});
  EXPECT_EQ(big.exitCode, 3);
  const std::string output = WithoutCr(big.output);
  ASSERT_EQ(output.size(), 1048576u + 4u);
  EXPECT_EQ(output.substr(output.size() - 4), "end\n");
  EXPECT_GT(big.chunks, 1);  // streamed, not handed over at the end in one piece
}

TEST(CapturedProcessTest, PassesBytesUnchangedForTheDecoderToRead) {
  // "Привет" in UTF-8 and in CP1251
  const Captured utf8 = RunStandIn({"hex", "D09FD180D0B8D0B2D0B5D182"});
  EXPECT_EQ(utf8.output, "Привет");
  EXPECT_EQ(platform::DecodeToolLine(utf8.output), "Привет");
  const Captured cp1251 = RunStandIn({"hex", "CFF0E8E2E5F2"});
  EXPECT_EQ(cp1251.output, "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_FALSE(platform::IsValidUtf8(cp1251.output));
}

TEST(CapturedProcessTest, AToolThatCannotStartThrows) {
  platform::Command missing;
  missing.argv = {"velmor-no-such-tool-here"};
  missing.text = "velmor-no-such-tool-here";
  EXPECT_THROW(platform::RunCaptured(missing, [](std::string_view) {}), platform::ToolStartError);
  EXPECT_THROW(platform::RunCaptured(platform::Command{}, [](std::string_view) {}),
               platform::ToolStartError);
}

// A tool that leaves a process behind holding the output pipe: the result comes
// when the tool ends, with everything it printed, while that process still runs.
TEST(CapturedProcessTest, EndsWithTheToolThoughAChildKeepsThePipe) {
  testsupport::TempDir dir("velmor-capture");
  const std::string pids = dir.file("pids");
  const Captured c = RunStandIn({"out", "first", "holder", pids, "out", "second", "exit", "5"});
  const auto holder = testsupport::WaitForPids(pids, 1);
  ASSERT_EQ(holder.size(), 1u);
  EXPECT_TRUE(testsupport::ProcessAlive(holder[0]));  // it still holds the pipe
  EXPECT_EQ(c.exitCode, 5);
  EXPECT_EQ(WithoutCr(c.output), "first\nsecond\n");
  testsupport::EndProcess(holder[0]);
}

// A stop ends a tool that would never end by itself, and what it started.
TEST(CapturedProcessTest, AStopEndsTheToolAndItsChildren) {
  testsupport::TempDir dir("velmor-capture");
  const std::string pids = dir.file("pids");
  platform::StopFlag stop;
  std::string output;
  bool stopped = false;
  std::thread runner([&] {
    try {
      platform::RunCaptured(
          StandIn({"out", "started", "holder", pids, "pidfile", pids, "sleep", "60000"}),
          [&](std::string_view chunk) { output.append(chunk); }, &stop);
    } catch (const platform::ToolStoppedError&) {
      stopped = true;
    }
  });
  const auto started = testsupport::WaitForPids(pids, 2);
  stop.Request();
  runner.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(WithoutCr(output), "started\n");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_TRUE(testsupport::AllEnd(started));
  for (unsigned long pid : started) testsupport::EndProcess(pid);
}

TEST(CapturedProcessTest, AStopAskedBeforeEndsTheToolAtOnceAndAResetOneNot) {
  platform::StopFlag stop;
  EXPECT_EQ(platform::RunCaptured(StandIn({"exit", "4"}), [](std::string_view) {}, &stop), 4);
  stop.Request();
  EXPECT_THROW(platform::RunCaptured(StandIn({"sleep", "60000"}), [](std::string_view) {}, &stop),
               platform::ToolStoppedError);
  stop.Reset();
  EXPECT_EQ(platform::RunCaptured(StandIn({"exit", "2"}), [](std::string_view) {}, &stop), 2);
}

// A pupil's program finds its compiler's libraries: the compiler's bin goes first on the search
// path that every started program inherits, once, however often it is put there.
TEST(CapturedProcessTest, TheCompilersFolderGoesFirstOnTheSearchPathOnce) {
  using platform::PathStyle;
  struct Case {
    const char* what;
    PathStyle style;
    std::string path, folder, expected;
  } const cases[] = {
      {"added", PathStyle::Windows, R"(C:\Windows;C:\Tools)", R"(C:\MinGW\bin)",
       R"(C:\MinGW\bin;C:\Windows;C:\Tools)"},
      {"moved to the front, case and delimiters aside", PathStyle::Windows,
       R"(C:\Windows;c:/mingw/BIN\;C:\Tools)", R"(C:\MinGW\bin)",
       R"(C:\MinGW\bin;C:\Windows;C:\Tools)"},
      {"already first", PathStyle::Windows, R"(C:\MinGW\bin;C:\Windows)", R"(C:\MinGW\bin)",
       R"(C:\MinGW\bin;C:\Windows)"},
      {"blanks and Cyrillic letters", PathStyle::Windows, R"(C:\Windows;;)",
       R"(C:\Program Files\Velmor Учебный\mingw64\bin)",
       R"(C:\Program Files\Velmor Учебный\mingw64\bin;C:\Windows)"},
      {"empty path", PathStyle::Windows, "", R"(C:\MinGW\bin)", R"(C:\MinGW\bin)"},
      {"Linux: case matters", PathStyle::Linux, "/usr/bin:/opt/MinGW/bin:/opt/mingw/bin/",
       "/opt/mingw/bin", "/opt/mingw/bin:/usr/bin:/opt/MinGW/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::SearchPathWithFirst(c.path, c.folder, c.style), c.expected);
  }
  const std::string saved = platform::ToolSearchPath();
  const std::string folder = platform::NativeValues().pathStyle == PathStyle::Windows
                                 ? R"(C:\Velmor тест\bin)"
                                 : "/opt/velmor тест/bin";
  platform::PutFirstOnSearchPath(folder);
  platform::PutFirstOnSearchPath(folder);
  const std::string now = platform::ToolSearchPath();
  platform::PutFirstOnSearchPath(saved.substr(0, saved.find_first_of(";:")));
  EXPECT_EQ(now.rfind(folder, 0), 0u) << now;
  EXPECT_EQ(now.find(folder, 1), std::string::npos) << now;
  EXPECT_NE(now.find(saved.substr(0, saved.find_first_of(";:"))), std::string::npos);
}

TEST(ToolTextTest, Utf8ValidityTable) {
  EXPECT_TRUE(platform::IsValidUtf8(""));
  EXPECT_TRUE(platform::IsValidUtf8("abc ‘x’ «ю»"));
  EXPECT_FALSE(platform::IsValidUtf8("\xA0"));          // a CP866 letter
  EXPECT_FALSE(platform::IsValidUtf8("\xD0"));          // cut short
  EXPECT_FALSE(platform::IsValidUtf8("\xC0\x80"));      // overlong
  EXPECT_FALSE(platform::IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_TRUE(platform::IsValidUtf8("\xF0\x9F\x98\x80"));
}

}  // namespace
