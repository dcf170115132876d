// The session driver on recorded gdb transcripts: commands and their tokens, stops gathered into
// views, step into kept in the pupil's folder, bounds on every answer, and gdb dying.
#include "debugger/debug_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "debugger/gdb_commands.h"
#include "tests/debugger/gdb_records.h"

namespace debugger {
namespace {

constexpr const char* kFolder = "/tmp/dbgcap/Мои программы";
constexpr const char* kLesson = "/tmp/dbgcap/Мои программы/урок 1.cpp";

// gdb's standard input, recorded; `broken` makes writes fail as to a gdb that has gone.
class RecordedInput : public MiTransport {
 public:
  void Write(std::string_view line) override {
    if (broken) throw std::runtime_error("канал закрыт");
    lines.emplace_back(line);
  }
  std::vector<std::string> lines;
  bool broken = false;
};

// Everything reported, as text lines in order, so that a test reads the whole story.
class Log : public SessionListener {
 public:
  void Running() override { events.push_back("running"); }
  void Stopped(const StopView& view) override {
    views.push_back(view);
    events.push_back("stopped: " + view.status);
  }
  void BreakpointSet(int request, const Breakpoint& bp, const std::string& note) override {
    events.push_back("breakpoint " + std::to_string(request) + ": line " + std::to_string(bp.line) +
                     (note.empty() ? "" : ": " + note));
  }
  void BreakpointFailed(int request, const std::string& message) override {
    events.push_back("breakpoint " + std::to_string(request) + " failed: " + message);
  }
  void Evaluated(const std::string& e, const std::string& value, bool ok) override {
    events.push_back((ok ? "value " : "error ") + e + " = " + value);
  }
  void CommandFailed(const std::string& message) override {
    events.push_back("refused: " + message);
  }
  void ProgramOutput(const std::string& text) override { events.push_back("output: " + text); }
  void Failed(const std::string& message) override { events.push_back("failed: " + message); }
  void Finished() override { events.push_back("finished"); }
  void ProgramStarted(long id) override { events.push_back("started " + std::to_string(id)); }
  std::vector<std::string> events;
  std::vector<StopView> views;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : session_(input_, log_, Options(), [this] { return now_; }) {}

  static SessionOptions Options() {
    SessionOptions options;
    options.sourceFolder = kFolder;
    options.workDir = kFolder;
    options.commandBound = std::chrono::milliseconds(2000);
    return options;
  }

  // The command of the last line sent, without its token and line end.
  std::string LastCommand() const { return CommandOf(input_.lines.back()); }
  static std::string CommandOf(const std::string& line) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    return line.substr(digits, line.size() - digits - 1);
  }
  std::string LastToken() const {
    const std::string& line = input_.lines.back();
    return line.substr(0, line.size() - CommandOf(line).size() - 1);
  }
  // Answers the last command with a captured answer, its token replaced by the command's.
  void Answer(const std::string& record) {
    std::string text = record;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    Feed(LastToken() + text.substr(digits) + "\n");
  }
  void Feed(const std::string& bytes) { session_.Feed(bytes); }

  // Starts the session and answers its settings; the program is not yet running.
  void Started() {
    session_.Start();
    for (const auto& line : input_.lines)
      Feed(line.substr(0, line.size() - CommandOf(line).size() - 1) + "^done\n");
    input_.lines.clear();
  }

  // The program stopped with `record`; the driver lists the frames, then the variables.
  void StopWith(const char* record, const std::string& frames, const char* variables) {
    Feed(std::string(record) + "\n(gdb) \n");
    ASSERT_EQ(LastCommand(), "-stack-list-frames 0 99");
    Answer(frames);
    AnswerArguments(R"(^done,stack-args=[frame={level="0",args=[]}])");
    ASSERT_EQ(LastCommand(), "-stack-list-variables --all-values");
    Answer(variables);
  }

  // The calls' arguments are asked for after the frames.
  void AnswerArguments(const std::string& answer) {
    ASSERT_EQ(LastCommand(), "-stack-list-arguments --simple-values 0 99");
    Answer(answer);
  }

  // The answer of -stack-list-frames: main in the lesson at `line`.
  static std::string MainAt(int line) {
    return R"(^done,stack=[frame={level="0",func="main",file="\321\203\321\200\320\276\320\272 1.cpp",fullname="/tmp/dbgcap/\320\234\320\276\320\270 \320\277\321\200\320\276\320\263\321\200\320\260\320\274\320\274\321\213/\321\203\321\200\320\276\320\272 1.cpp",line=")" +
           std::to_string(line) + R"("}])";
  }

  RecordedInput input_;
  Log log_;
  DebugSession::Clock::time_point now_{};
  DebugSession session_;
};

TEST_F(SessionTest, BreakpointRunStepShowsVariablesAndWhatTheLineChanged) {
  Started();
  const int request = session_.InsertBreakpoint(kLesson, 15);
  EXPECT_EQ(LastCommand(), R"(-break-insert --source "/tmp/dbgcap/Мои программы/урок 1.cpp" --line 15)");
  Answer(
      R"(1^done,bkpt={number="1",type="breakpoint",file="x.cpp",line="15",original-location="/x.cpp:15"})");
  ASSERT_TRUE(session_.Run());
  EXPECT_EQ(LastCommand(), "-exec-run");
  EXPECT_FALSE(session_.Run());  // not twice
  Answer("4^running");
  Feed("*running,thread-id=\"all\"\n(gdb) \n");
  EXPECT_EQ(session_.state(), DebugSession::State::Running);
  EXPECT_FALSE(session_.StepOver());  // not while running

  StopWith(gdbrecords::kBreakpointHit, MainAt(15),
           R"(5^done,variables=[{name="i",value="0"},{name="sum",value="0"}])");
  EXPECT_EQ(session_.state(), DebugSession::State::Stopped);

  ASSERT_TRUE(session_.StepOver());
  EXPECT_EQ(LastCommand(), "-exec-next");
  Answer("6^running");
  Feed("*running,thread-id=\"all\"\n");
  StopWith(gdbrecords::kStepDone, MainAt(14),
           R"(8^done,variables=[{name="i",value="0"},{name="sum",value="0"}])");
  ASSERT_TRUE(session_.StepOver());
  Answer("7^running");
  StopWith(gdbrecords::kBreakpointHit, MainAt(15),
           R"(8^done,variables=[{name="i",value="1"},{name="sum",value="0"}])");
  ASSERT_TRUE(session_.StepOver());
  Answer("9^running");
  StopWith(gdbrecords::kStepDone, MainAt(14),
           R"(8^done,variables=[{name="i",value="1"},{name="sum",value="1"}])");

  const std::vector<std::string> expected = {
      "breakpoint 1: line 15",
      "running",
      "stopped: Остановка в точке останова: строка 15, функция main",
      "running",
      "stopped: Шаг выполнен: строка 14, функция main",
      "running",
      "stopped: Остановка в точке останова: строка 15, функция main",
      "running",
      "stopped: Шаг выполнен: строка 14, функция main",
  };
  EXPECT_EQ(log_.events, expected);
  EXPECT_EQ(request, 1);
  ASSERT_EQ(log_.views.size(), 4u);
  EXPECT_EQ(log_.views[1].changes, "");  // that step changed nothing
  // A step that ends at the breakpoint is still a step: the loop's i++ shows at the line's end.
  EXPECT_EQ(log_.views[2].changes, "i = 1");
  ASSERT_TRUE(log_.views[2].changedLine);
  EXPECT_EQ(log_.views[2].changedLine->line, 14);
  EXPECT_TRUE(log_.views[2].variables[0].changed);
  const StopView& last = log_.views[3];
  EXPECT_EQ(last.changes, "sum = 1");
  ASSERT_TRUE(last.changedLine);
  EXPECT_EQ(last.changedLine->line, 15);  // the line executed
  EXPECT_FALSE(last.variables[0].changed);
  EXPECT_TRUE(last.variables[1].changed);
  EXPECT_EQ(last.frames.at(0).fullname, kLesson);
}

TEST_F(SessionTest, CrashInALibraryIsShownAtThePupilsFrame) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  Feed(
      R"(*stopped,reason="signal-received",signal-name="SIGSEGV",signal-meaning="Segmentation fault",frame={addr="0x7ffff7b1",func="__strlen_avx2",args=[],file="../sysdeps/x86_64/multiarch/strlen-avx2.S",fullname="/build/glibc/strlen-avx2.S",line="74"},thread-id="1")"
      "\n");
  ASSERT_EQ(LastCommand(), "-stack-list-frames 0 99");
  Answer(
      R"(^done,stack=[frame={level="0",func="__strlen_avx2",file="strlen-avx2.S",fullname="/build/glibc/strlen-avx2.S",line="74"},frame={level="1",func="puts",file="ioputs.c",line="35"},frame={level="2",func="main",file="\321\203\321\200\320\276\320\272 1.cpp",fullname="/tmp/dbgcap/\320\234\320\276\320\270 \320\277\321\200\320\276\320\263\321\200\320\260\320\274\320\274\321\213/\321\203\321\200\320\276\320\272 1.cpp",line="24"}])");
  AnswerArguments(
      R"(^done,stack-args=[frame={level="0",args=[]},frame={level="1",args=[{name="str",value="0x0"}]},frame={level="2",args=[{name="argc",value="1"},{name="p",type="Point"}]}])");
  // The pupil's frame is selected before its variables are listed.
  ASSERT_GE(input_.lines.size(), 2u);
  EXPECT_EQ(CommandOf(input_.lines[input_.lines.size() - 2]), "-stack-select-frame 2");
  ASSERT_EQ(LastCommand(), "-stack-list-variables --all-values");
  Answer(R"(^done,variables=[{name="p",value="0x0"}])");
  ASSERT_EQ(log_.views.size(), 1u);
  EXPECT_EQ(log_.views[0].selected, 2);
  // Each call with its arguments; a struct's value is not listed.
  EXPECT_EQ(log_.views[0].frames[1].args,
            (std::vector<std::pair<std::string, std::string>>{{"str", "0x0"}}));
  EXPECT_EQ(log_.views[0].frames[2].args,
            (std::vector<std::pair<std::string, std::string>>{{"argc", "1"}, {"p", "…"}}));
  EXPECT_EQ(log_.views[0].status,
            "Программа аварийно остановлена (строка 24, функция main): программа обратилась к "
            "памяти, которая ей не принадлежит: проверьте индексы массивов и указатели (так бывает "
            "и при слишком глубокой или бесконечной рекурсии) (SIGSEGV)");
}

TEST_F(SessionTest, StepIntoLeavesFilesOutsideTheFolder) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  const std::string frames = MainAt(20);
  StopWith(gdbrecords::kBreakpointHit, frames, R"(^done,variables=[])");
  ASSERT_TRUE(session_.StepInto());
  EXPECT_EQ(LastCommand(), "-exec-step");
  Answer("^running");
  // gdb stepped into a header of the standard library: out again at once, nothing reported.
  Feed(
      R"(*stopped,reason="end-stepping-range",frame={func="std::vector<int>::push_back",file="/usr/include/c++/12/bits/stl_vector.h",fullname="/usr/include/c++/12/bits/stl_vector.h",line="1281"})"
      "\n");
  EXPECT_EQ(LastCommand(), "-exec-finish");
  EXPECT_FALSE(session_.StepOver());  // the pupil's step is not over yet
  Answer("^running");
  // Back in the pupil's line, in its middle: the step goes on to the line's end.
  Feed(
      R"(*stopped,reason="function-finished",frame={func="main",file="\321\203\321\200\320\276\320\272 1.cpp",fullname="/tmp/dbgcap/\320\234\320\276\320\270 \320\277\321\200\320\276\320\263\321\200\320\260\320\274\320\274\321\213/\321\203\321\200\320\276\320\272 1.cpp",line="20"})"
      "\n");
  EXPECT_EQ(LastCommand(), "-exec-step");
  Answer("^running");
  StopWith(gdbrecords::kStepDone, frames, R"(^done,variables=[])");
  ASSERT_EQ(log_.views.size(), 2u);
  EXPECT_EQ(log_.views[1].event.kind, StopEvent::Kind::StepDone);
  // The library call was the line's last code: its return is the start of the next line,
  // where the step ends (stepping on would run that line unseen).
  ASSERT_TRUE(session_.StepInto());
  Answer("^running");
  Feed(
      R"(*stopped,reason="end-stepping-range",frame={func="std::vector<int>::push_back",file="/usr/include/c++/12/bits/stl_vector.h",fullname="/usr/include/c++/12/bits/stl_vector.h",line="1281"})"
      "\n");
  EXPECT_EQ(LastCommand(), "-exec-finish");
  Answer("^running");
  StopWith(
      R"(*stopped,reason="function-finished",frame={func="main",file="\321\203\321\200\320\276\320\272 1.cpp",fullname="/tmp/dbgcap/\320\234\320\276\320\270 \320\277\321\200\320\276\320\263\321\200\320\260\320\274\320\274\321\213/\321\203\321\200\320\276\320\272 1.cpp",line="21"})",
      MainAt(21), R"(^done,variables=[])");
  ASSERT_EQ(log_.views.size(), 3u);
  EXPECT_EQ(log_.views[2].frames.at(0).line, 21);
  // A foreign frame with no way out is shown where it is, once the tries run out or gdb refuses.
  ASSERT_TRUE(session_.StepInto());
  Answer("^running");
  Feed(
      R"(*stopped,reason="end-stepping-range",frame={func="_start",fullname="/usr/lib/start.S",line="3"})"
      "\n");
  EXPECT_EQ(LastCommand(), "-exec-finish");
  Answer(R"(^error,msg="\"finish\" not meaningful in the outermost frame.")");
  ASSERT_EQ(LastCommand(), "-stack-list-frames 0 99");
  Answer(R"(^done,stack=[frame={level="0",func="_start",fullname="/usr/lib/start.S",line="3"}])");
  AnswerArguments(R"(^done,stack-args=[frame={level="0",args=[]}])");
  Answer(R"(^done,variables=[])");
  ASSERT_EQ(log_.views.size(), 4u);
  EXPECT_EQ(log_.views[3].selected, 0);
  EXPECT_EQ(session_.state(), DebugSession::State::Stopped);
  // A plain step out (Shift+F8) that ends in the pupil's file is reported as it is.
  ASSERT_TRUE(session_.StepOut());
  Answer("^running");
  StopWith(gdbrecords::kFunctionFinished, frames, R"(^done,variables=[])");
  EXPECT_EQ(log_.views.back().event.kind, StopEvent::Kind::FunctionFinished);
}

TEST_F(SessionTest, ExitCodeEndsTheRunAndARestartIsAllowed) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  // The program's process id is told, for its end when gdb cannot end it; a broken one is not.
  Feed("=thread-group-started,id=\"i1\",pid=\"4300\"\n=thread-group-started,id=\"i2\",pid=\"x\"\n");
  EXPECT_EQ(log_.events, (std::vector<std::string>{"running", "started 4300"}));
  Feed(
      "~\"[Inferior 1 (process 4300) exited with code "
      "047]\\n\"\n=thread-group-exited,id=\"i1\",exit-code=\"047\"\n");
  Feed(std::string(gdbrecords::kExitedCode) + "\n(gdb) \n");
  ASSERT_EQ(log_.views.size(), 1u);
  EXPECT_EQ(log_.views[0].status, "Программа завершилась с кодом 39");
  EXPECT_TRUE(log_.views[0].frames.empty());
  EXPECT_EQ(session_.state(), DebugSession::State::Ended);
  EXPECT_FALSE(session_.StepOver());
  EXPECT_TRUE(session_.Run());
}

TEST_F(SessionTest, RawVectorIsReadThroughTwoExpressions) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  const std::string frames = MainAt(23);
  StopWith(gdbrecords::kBreakpointHit, frames, gdbrecords::kVariablesRaw);
  EXPECT_EQ(LastCommand(),
            R"(-data-evaluate-expression "v._M_impl._M_finish - v._M_impl._M_start")");
  Answer(gdbrecords::kVectorSize);
  EXPECT_EQ(LastCommand(), R"(-data-evaluate-expression "*v._M_impl._M_start@3")");
  Answer(gdbrecords::kVectorElements);
  ASSERT_EQ(log_.views.size(), 1u);
  EXPECT_EQ(log_.views[0].variables.at(4).value, "std::vector, элементов: 3 = {1, 2, 3}");
  EXPECT_EQ(log_.views[0].variables.at(3).value, "\"hello\"");
}

TEST_F(SessionTest, BreakpointsWatchesAndRefusalsInRussian) {
  Started();
  session_.InsertBreakpoint(kLesson, 16);
  Answer(gdbrecords::kBreakpointMoved);
  session_.InsertBreakpoint(kLesson, 100);
  Answer(gdbrecords::kNoLine);
  session_.Evaluate("nosuch");
  EXPECT_EQ(LastCommand(), R"(-data-evaluate-expression "nosuch")");
  Answer(gdbrecords::kNoSymbol);
  session_.Evaluate("sum * 2");
  Answer(R"(^done,value="12")");
  Feed(std::string(gdbrecords::kBreakpointModified) + "\n");
  Feed("Введите число: \n");
  const std::vector<std::string> expected = {
      "breakpoint 1: line 17: На строке 16 нет кода: точка останова перенесена на строку 17",
      "breakpoint 2 failed: На строке 100 нет кода, на ней нельзя остановиться",
      "error nosuch = Имя «nosuch» здесь неизвестно: в этом месте программы такой переменной нет",
      "value sum * 2 = 12",
      "breakpoint 0: line 15",
      "output: Введите число: ",
  };
  EXPECT_EQ(log_.events, expected);
}

TEST_F(SessionTest, AnUnansweredCommandEndsTheSessionAfterItsBound) {
  Started();
  ASSERT_TRUE(session_.Run());
  ASSERT_TRUE(session_.NextDeadline());
  now_ += std::chrono::milliseconds(1999);
  session_.Tick();
  EXPECT_TRUE(log_.events.empty());
  now_ += std::chrono::milliseconds(1);
  session_.Tick();
  const std::vector<std::string> expected = {
      "failed: Отладчик gdb не ответил за 2 с на команду «-exec-run». Отладка остановлена."};
  EXPECT_EQ(log_.events, expected);
  EXPECT_EQ(session_.state(), DebugSession::State::Dead);
  // Nothing more is sent or reported once the session is over, also not a late answer.
  const std::size_t sent = input_.lines.size();
  Feed("1^running\n*running,thread-id=\"all\"\n");
  EXPECT_FALSE(session_.Continue());
  session_.TransportClosed();
  EXPECT_EQ(input_.lines.size(), sent);
  EXPECT_EQ(log_.events, expected);
}

TEST_F(SessionTest, ARunningProgramHasNoBoundButItsAnswerHas) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  Feed("*running,thread-id=\"all\"\n");
  EXPECT_FALSE(session_.NextDeadline());  // a program may wait for input as long as it likes
  now_ += std::chrono::hours(1);
  session_.Tick();
  EXPECT_EQ(session_.state(), DebugSession::State::Running);
  ASSERT_TRUE(session_.Interrupt());
  EXPECT_EQ(LastCommand(), "-exec-interrupt");
  Answer("^done");
  const std::string frames = MainAt(15);
  StopWith(
      R"(*stopped,reason="signal-received",signal-name="SIGINT",signal-meaning="Interrupt",frame={func="main",file="x.cpp",fullname="/tmp/dbgcap/Мои программы/урок 1.cpp",line="15"})",
      frames, R"(^done,variables=[])");
  EXPECT_EQ(log_.views.back().status,
            "Программа остановлена по вашей команде: строка 15, функция main");
}

TEST_F(SessionTest, KillEndsTheProgramAndKeepsGdb) {
  Started();
  EXPECT_FALSE(session_.Kill());  // nothing runs yet
  ASSERT_TRUE(session_.Run());
  Answer("2^running");
  Feed("*running,thread-id=\"all\"\n");
  ASSERT_TRUE(session_.Kill());
  EXPECT_EQ(LastCommand(), R"(-interpreter-exec console "kill")");
  // As gdb 13 answers while the program runs.
  Feed(
      "~\"Kill the program being debugged? (y or n) [answered Y; input not from terminal]\\n\"\n"
      "=thread-exited,id=\"1\",group-id=\"i1\"\n=thread-group-exited,id=\"i1\"\n"
      "~\"[Inferior 1 (process 27367) killed]\\n\"\n");
  Answer("3^done");
  ASSERT_EQ(log_.views.size(), 1u);
  EXPECT_EQ(log_.views[0].status, "Программа остановлена по вашей команде");
  EXPECT_EQ(session_.state(), DebugSession::State::Ended);
  EXPECT_TRUE(session_.Run());
}

TEST_F(SessionTest, GdbDyingOrUnreachableIsReported) {
  Started();
  ASSERT_TRUE(session_.Run());
  session_.TransportClosed();
  ASSERT_EQ(log_.events.size(), 1u);
  EXPECT_EQ(log_.events[0],
            "failed: Отладчик gdb неожиданно завершил работу. Отладка остановлена.");

  RecordedInput input;
  Log log;
  DebugSession broken(input, log, Options());
  input.broken = true;
  broken.Start();
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(
      log.events[0],
      "failed: Не удалось передать команду отладчику gdb: канал закрыт. Отладка остановлена.");
  EXPECT_EQ(broken.state(), DebugSession::State::Dead);
}

TEST_F(SessionTest, QuitEndsGdbAndReportsOnce) {
  Started();
  session_.Quit();
  EXPECT_EQ(LastCommand(), "-gdb-exit");
  Answer("^exit");
  session_.TransportClosed();
  const std::vector<std::string> expected = {"finished"};
  EXPECT_EQ(log_.events, expected);
  // gdb that goes without answering is a finished quit too.
  RecordedInput input;
  Log log;
  DebugSession quitting(input, log, Options());
  quitting.Quit();
  quitting.TransportClosed();
  EXPECT_EQ(log.events, expected);
}

TEST_F(SessionTest, AnswersArriveInAnyPiecesAndWithGarbageBetween) {
  Started();
  ASSERT_TRUE(session_.Run());
  Answer("1^running");
  const std::string frames = MainAt(15);
  const std::string stop = std::string(gdbrecords::kBreakpointHit) + "\r\n";
  for (const char c : stop) Feed(std::string(1, c));
  const std::string answer = LastToken() + frames + "\n";
  Feed("^done,broken={\n");  // garbage without a token answers nothing
  for (const char c : answer) Feed(std::string(1, c));
  AnswerArguments(R"(^done,stack-args=[frame={level="0",args=[]}])");
  EXPECT_EQ(LastCommand(), "-stack-list-variables --all-values");
  Answer(R"(^done,variables=[{name="i",value="0"}])");
  ASSERT_EQ(log_.views.size(), 1u);
  EXPECT_EQ(log_.views[0].variables.size(), 1u);
}

}  // namespace
}  // namespace debugger
