// The MI reader on real gdb records, on stream text in both encodings, on broken lines and on
// output cut at every byte.
#include "debugger/mi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/gdb_commands.h"
#include "debugger/stop_event.h"
#include "tests/debugger/gdb_records.h"

namespace debugger {
namespace {

using Kind = MiRecord::Kind;

constexpr const char* kLessonPath = "/tmp/dbgcap/Мои программы/урок 1.cpp";

struct RecordCase {
  const char* line;
  Kind kind;
  std::optional<std::uint64_t> token;
  const char* klass;
};

TEST(MiReader, RealRecordsGiveTheirKindTokenAndClass) {
  const RecordCase cases[] = {
      {gdbrecords::kBreakpointHit, Kind::ExecAsync, std::nullopt, "stopped"},
      {gdbrecords::kSignalFpe, Kind::ExecAsync, std::nullopt, "stopped"},
      {gdbrecords::kExitedCode, Kind::ExecAsync, std::nullopt, "stopped"},
      {gdbrecords::kBreakpointModified, Kind::NotifyAsync, std::nullopt, "breakpoint-modified"},
      {gdbrecords::kBreakpointMoved, Kind::Result, 2, "done"},
      {gdbrecords::kNoLine, Kind::Result, 5, "error"},
      {gdbrecords::kVariablesAll, Kind::Result, 13, "done"},
      {gdbrecords::kRecursionFrames, Kind::Result, 21, "done"},
      {gdbrecords::kArrayPage, Kind::Result, 17, "done"},
      {"4^running", Kind::Result, 4, "running"},
      {"*running,thread-id=\"all\"", Kind::ExecAsync, std::nullopt, "running"},
      {"=thread-group-exited,id=\"i1\",exit-code=\"0\"", Kind::NotifyAsync, std::nullopt,
       "thread-group-exited"},
      {"29^exit", Kind::Result, 29, "exit"},
      {"+download,section=\".text\"", Kind::StatusAsync, std::nullopt, "download"},
      {"(gdb) ", Kind::Prompt, std::nullopt, ""},
      {"(gdb)\r", Kind::Prompt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const MiRecord record = ParseMiLine(c.line);
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_EQ(record.token, c.token);
    EXPECT_EQ(record.klass, c.klass);
  }
}

TEST(MiReader, NestedValuesAndOctalEscapedUtf8Paths) {
  const MiRecord stop = ParseMiLine(gdbrecords::kSignalFpe);
  EXPECT_EQ(stop.results.Text("reason"), "signal-received");
  const MiValue& frame = stop.results["frame"];
  EXPECT_EQ(frame.kind(), MiValue::Kind::Tuple);
  EXPECT_EQ(frame.Text("fullname"), kLessonPath);
  EXPECT_EQ(frame.Text("file"), "урок 1.cpp");
  ASSERT_EQ(frame["args"].items().size(), 2u);
  EXPECT_EQ(frame["args"].items()[1].second.Text("name"), "b");
  EXPECT_EQ(frame["args"].items()[1].second.Text("value"), "0");

  // A value list of result lists, a list of named results, escaped quotes inside values.
  const MiRecord variables = ParseMiLine(gdbrecords::kVariablesAscii);
  const auto& items = variables.results["variables"].items();
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[2].second.Text("value"), "\"\\217\\340\\250\\242\\245\\342\"");
  const MiRecord frames = ParseMiLine(gdbrecords::kRecursionFrames);
  ASSERT_EQ(frames.results["stack"].items().size(), 3u);
  EXPECT_EQ(frames.results["stack"].items()[2].first, "frame");
  const MiRecord bkpt = ParseMiLine(gdbrecords::kBreakpointModified);
  EXPECT_EQ(bkpt.results["bkpt"]["thread-groups"].items().at(0).second.text(), "i1");

  // Absent items read as empty, whatever the chain.
  EXPECT_EQ(stop.results["nothing"]["deeper"].Text("line", "-"), "-");
}

TEST(MiReader, StreamRecordsAreUnescapedAndDecoded) {
  struct StreamCase {
    const char* line;
    Kind kind;
    const char* text;
  };
  const StreamCase cases[] = {
      {R"(~"15\t    sum += i;\n")", Kind::Console, "15\t    sum += i;\n"},
      {R"(~"Breakpoint 1, main () at \321\203\321\200\320\276\320\272 1.cpp:15\n")", Kind::Console,
       "Breakpoint 1, main () at урок 1.cpp:15\n"},
      // CP866 bytes (not UTF-8) from a gdb without iconv.
      {R"(@"\217\340\250\242\245\342\r\n")", Kind::Target, "Привет\r\n"},
      {R"(&"No source file named nosuch.cpp.\n")", Kind::Log, "No source file named nosuch.cpp.\n"},
      {R"(~"quote \" backslash \\ bell \a octal \101\0602")", Kind::Console,
       "quote \" backslash \\ bell \a octal A02"},
      {R"(~"")", Kind::Console, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const MiRecord record = ParseMiLine(c.line);
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_EQ(record.text, c.text);
  }
}

TEST(MiReader, FileNamesOfAnOlderMinGwBuildAreWindows1251) {
  // gdb.exe's stop in a program built by MinGW gcc 8-12 in "C:\Ученик\урок.cpp": the
  // debug information holds the name in Windows-1251, which gdb writes as octal escapes.
  const MiRecord stop = ParseMiLine(
      R"(*stopped,reason="end-stepping-range",frame={addr="0x0000000000401565",func="main",args=[],)"
      R"(file="\363\360\356\352.cpp",fullname="C:\\\323\367\345\355\350\352\\\363\360\356\352.cpp",)"
      R"(line="5",arch="i386:x86-64"},thread-id="1",stopped-threads="all")");
  ASSERT_EQ(stop.kind, Kind::ExecAsync);
  const Frame frame = FrameFrom(stop.results["frame"]);
  EXPECT_EQ(frame.file, "урок.cpp");
  EXPECT_EQ(frame.fullname, "C:/Ученик/урок.cpp");
  EXPECT_TRUE(InSourceFolder(frame.fullname, "C:\\Ученик", true));
  // The same name in UTF-8 (gcc 13 and later, and Linux) stays as it is; gdb's other text that
  // is not UTF-8 is the console's CP866.
  const MiRecord utf8 = ParseMiLine(
      R"(^done,bkpt={number="1",file="\321\203\321\200\320\276\320\272.cpp",line="5"})");
  EXPECT_EQ(utf8.results["bkpt"].Text("file"), "урок.cpp");
  EXPECT_EQ(ParseMiLine(R"(~"\217\340\250\242\245\342\n")").text, "Привет\n");
}

TEST(MiReader, BrokenLinesAreInvalidNeverAnError) {
  std::string deep(5000, '[');
  const std::string deepLine = "^done,a=" + deep;
  std::string nested = "^done,a=";
  for (int i = 0; i < 300; ++i) nested += "{b=";
  nested += "\"x\"";
  for (int i = 0; i < 300; ++i) nested += "}";
  const std::vector<std::string> lines = {
      "",
      "^",
      "12",
      "^done,",
      "^done,a=",
      "^done,a=\"x",
      "^done,a=\"x\\",
      "*stopped,frame={a=\"1\"",
      "*stopped,frame={a=\"1\"}}",
      "^done,a=[1]",
      "^done,a=[b=\"1\",",
      "^done,=\"1\"",
      "~\"abc",
      "~\"abc\"tail",
      "12~\"token on a stream\"",
      "99999999999999999999999^done",
      "Введите число: ",
      "\x8f\xe0\xa8\xa2\xa5\xe2",
      deepLine,
      nested,
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.substr(0, 60));
    EXPECT_EQ(ParseMiLine(line).kind, Kind::Invalid);
  }
  // The program's output on gdb's terminal is kept readable.
  EXPECT_EQ(ParseMiLine("\x8f\xe0\xa8\xa2\xa5\xe2").text, "Привет");
  // Deep, but not absurdly deep, nesting is read.
  std::string fine = "^done,a=";
  for (int i = 0; i < 100; ++i) fine += "[";
  for (int i = 0; i < 100; ++i) fine += "]";
  EXPECT_EQ(ParseMiLine(fine).kind, Kind::Result);
}

TEST(MiReader, LinesComeWholeHoweverTheOutputIsCut) {
  const std::string transcript = std::string(gdbrecords::kBreakpointModified) + "\r\n~\"\\n\"\n" +
                                 gdbrecords::kBreakpointHit + "\n(gdb) \n" + "4^running\r\n";
  const std::vector<std::string> expected = {gdbrecords::kBreakpointModified, "~\"\\n\"",
                                             gdbrecords::kBreakpointHit, "(gdb) ", "4^running"};
  for (std::size_t piece = 1; piece <= 64; ++piece) {
    MiLineBuffer buffer;
    std::vector<std::string> got;
    std::string line;
    for (std::size_t at = 0; at < transcript.size(); at += piece) {
      buffer.Append(std::string_view(transcript).substr(at, piece));
      while (buffer.NextLine(line)) got.push_back(line);
    }
    ASSERT_EQ(got, expected) << "pieces of " << piece;
    EXPECT_TRUE(buffer.Rest().empty());
  }
  // A line without an end is held back until it ends; a runaway one is handed out in pieces.
  MiLineBuffer small(8);
  std::string line;
  small.Append("^done");
  EXPECT_FALSE(small.NextLine(line));
  EXPECT_EQ(small.Rest(), "^done");
  small.Append("0123456789");
  ASSERT_TRUE(small.NextLine(line));
  EXPECT_EQ(line, "^done012");
}

}  // namespace
}  // namespace debugger
