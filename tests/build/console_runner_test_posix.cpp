// velmor-console on its own: through a pseudo-terminal, as in a terminal window, and with pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console_runner/hold.h"
#include "tests/support/process_probe.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using Argv = std::vector<std::string>;
using Clock = std::chrono::steady_clock;
// Only a bound against hanging when the runner misbehaves; nothing is timed.
constexpr auto kBound = std::chrono::seconds(20);

std::vector<char*> CArgs(const Argv& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

Argv Runner(const Argv& program, const Argv& options = {}) {
  Argv argv{VELMOR_CONSOLE_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.emplace_back("--");
  argv.insert(argv.end(), program.begin(), program.end());
  return argv;
}

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The runner on a pseudo-terminal of the test's own, like a terminal window.
class PtyRun {
 public:
  PtyRun(const Argv& argv, winsize size = {24, 80, 0, 0}) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      auto args = CArgs(argv);
      ::execv(args[0], args.data());
      ::_exit(126);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  void Write(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(winsize size) { ::ioctl(master_, TIOCSWINSZ, &size); }
  void Signal(int signal) { ::kill(pid_, signal); }
  pid_t Pid() const { return pid_; }
  // True while the runner lives (it is not reaped here).
  bool Running() {
    siginfo_t info{};
    return !ended_ &&
           ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // Reads until `text` has appeared; false when the runner's side closed or the bound passed first.
  bool ReadUntil(std::string_view text) {
    const auto until = Clock::now() + kBound;
    while (output.find(text) == std::string::npos) {
      if (Clock::now() > until || !ReadSome(100)) return false;
    }
    return true;
  }

  // Reads everything until the runner's side closes, then its exit code (-1 past the bound).
  int Finish() {
    const auto until = Clock::now() + kBound;
    while (Clock::now() < until && ReadSome(100)) {
    }
    int status = 0;
    while (Clock::now() < until) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return ExitCode(status);
      }
      ::poll(nullptr, 0, 20);
    }
    return -1;
  }

  // Presses a key until the runner ends, then its exit code (-1 past the bound): a key that
  // arrives before the hold has set its terminal up is dropped with the program's unread input.
  int PressKeyUntilEnd() {
    const auto until = Clock::now() + kBound;
    while (Running() && Clock::now() < until) {
      // The runner may end between the check and the key: a failed write is no fault here.
      [[maybe_unused]] const auto written = ::write(master_, "q", 1);
      ReadSome(200);
    }
    return Finish();
  }

  std::string output;

 private:
  // False once the other side is gone.
  bool ReadSome(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
};

TEST(ConsoleRunner, ChildsCp866OutputArrivesAsUtf8AndExitStatusPassesOn) {
  PtyRun run(
      Runner({"/bin/sh", "-c", R"(printf '\217\340\250\242\245\342 \360\361\374\n'; exit 7)"}));
  EXPECT_EQ(run.Finish(), 7);
  // Exactly the program's output (its terminal turned "\n" into "\r\n"); nothing added.
  EXPECT_TRUE(testsupport::BytesEqual("Привет Ёё№\r\n", run.output));
}

TEST(ConsoleRunner, TypedCyrillicArrivesAsCp866Bytes) {
  testsupport::TempDir dir("velmor-runner");
  const std::string out = dir.file("line.bin");
  PtyRun run(Runner({"/bin/sh", "-c", "IFS= read -r line; printf %s \"$line\" > '" + out + "'"}));
  run.Write("Привет, мир!\r");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(testsupport::BytesEqual("\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!",
                                      testsupport::ReadBytes(out)));
  // The program's terminal echoes the line; it comes back as the same letters.
  EXPECT_NE(run.output.find("Привет, мир!"), std::string::npos) << run.output;
}

TEST(ConsoleRunner, WindowSizeIsPassedOnAndFollowed) {
  PtyRun run(Runner({"/bin/sh", "-c",
                     "stty size; trap 'stty size; exit 0' WINCH; echo ready; "
                     "while :; do sleep 0.05; done"}),
             winsize{37, 101, 0, 0});
  ASSERT_TRUE(run.ReadUntil("ready")) << run.output;
  EXPECT_NE(run.output.find("37 101"), std::string::npos) << run.output;
  run.Resize(winsize{50, 120, 0, 0});
  EXPECT_TRUE(run.ReadUntil("50 120")) << run.output;
  EXPECT_EQ(run.Finish(), 0);
}

TEST(ConsoleRunner, ProgramThatCannotStartEndsWith127) {
  PtyRun run(Runner({"/nonexistent/prog"}));
  EXPECT_EQ(run.Finish(), 127);
  EXPECT_NE(run.output.find("/nonexistent/prog"), std::string::npos) << run.output;
}

TEST(ConsoleRunner, EndsWhenTheChildEndsThoughABackgroundProcessHoldsItsTerminal) {
  testsupport::TempDir dir("velmor-runner");
  const std::string pidFile = dir.file("pid");
  PtyRun run(Runner({"/bin/sh", "-c", "sleep 60 & echo $! > '" + pidFile + "'; echo started"}));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_NE(run.output.find("started"), std::string::npos);
  const std::string pid = testsupport::ReadBytes(pidFile);
  if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
}

// The runner with pipes for input and output, as a terminal stand-in would run it.
struct PipeRun {
  std::string output;
  int exitCode = -1;
};

PipeRun RunWithPipes(const Argv& argv, std::string_view input) {
  int in[2], out[2];
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  pid_t pid = -1;
  auto args = CArgs(argv);
  const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  PipeRun result;
  if (error != 0) return result;
  EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(in[1]);
  const auto until = Clock::now() + kBound;
  char buffer[4096];
  while (Clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (Clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      result.exitCode = ExitCode(status);
      return result;
    }
    ::poll(nullptr, 0, 20);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return result;
}

TEST(ConsoleRunner, EndOfInputReachesTheProgramAndTheEndIsReported) {
  testsupport::TempDir dir("velmor-runner");
  const std::string fifo = dir.file("notify");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int notify = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(notify, 0);

  // cat ends only when it reads end-of-file, after a whole line and after a partial one.
  for (const std::string input : {"abc\n", "abc"}) {
    const PipeRun run = RunWithPipes(Runner({"cat"}, {"--notify", fifo}), input);
    EXPECT_EQ(run.exitCode, 0) << input;
    EXPECT_NE(run.output.find("abc"), std::string::npos) << run.output;
    // The runner said it started, and its end closed the FIFO (end-of-file, not "try again").
    char bytes[32];
    EXPECT_GT(::read(notify, bytes, sizeof bytes), 2);  // "S", the runner's id, a line end
    EXPECT_EQ(bytes[0], 'S');
    EXPECT_EQ(::read(notify, bytes, sizeof bytes), 0);
  }
  ::close(notify);
}

TEST(ConsoleRunner, RunsInTheGivenFolder) {
  testsupport::TempDir dir("velmor runner dir");
  const PipeRun run = RunWithPipes(Runner({"/bin/pwd"}, {"--dir", dir.path().string()}), "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find(dir.path().string() + "\r\n"), std::string::npos) << run.output;
}

// --- The hold after the program: the end line, one key, the wait for the program unaffected.

constexpr std::string_view kPressKey = ". Нажмите любую клавишу, чтобы закрыть окно.";

TEST(ConsoleRunnerHold, ShowsCodeAndTimeAfterTheOutputAndClosesOnAKey) {
  testsupport::TempDir dir("velmor-runner");
  const std::string fifo = dir.file("notify");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int notify = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(notify, 0);

  // A program whose last line has no line end, ending with code 3.
  PtyRun run(Runner({"/bin/sh", "-c", R"(printf '\221\343\254\254\240 5'; exit 3)"},
                    {"--notify", fifo, "--hold"}));
  ASSERT_TRUE(run.ReadUntil(kPressKey)) << run.output;
  // The program's bytes unchanged, then the line on a line of its own.
  const std::string prefix = "Сумма 5\r\nПрограмма завершилась с кодом 3 за 0,";
  EXPECT_TRUE(testsupport::BytesEqual(prefix, run.output.substr(0, prefix.size())));
  EXPECT_EQ(run.output.find(kPressKey) + kPressKey.size(), run.output.size()) << run.output;

  // The editor's wait has ended with the program, while the window still waits for its key.
  // "S" and the runner's process id, which the editor's stop signals.
  char bytes[32];
  const ssize_t n = ::read(notify, bytes, sizeof bytes);
  ASSERT_GT(n, 2);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)),
            "S" + std::to_string(run.Pid()) + "\n");
  EXPECT_EQ(::read(notify, bytes, sizeof bytes), 0);
  ::poll(nullptr, 0, 200);
  EXPECT_TRUE(run.Running());
  run.Write("q");
  EXPECT_EQ(run.Finish(), 3);
  ::close(notify);
}

TEST(ConsoleRunnerHold, KeysTypedBeforeTheEndDoNotCloseTheWindow) {
  PtyRun run(Runner({"/bin/sh", "-c", "echo ready; sleep 0.5"}, {"--hold"}));
  ASSERT_TRUE(run.ReadUntil("ready"));
  run.Write("typed ahead");  // the program never reads it
  ASSERT_TRUE(run.ReadUntil(kPressKey)) << run.output;
  ::poll(nullptr, 0, 300);
  EXPECT_TRUE(run.Running());
  run.Write("\x03");  // Ctrl+C is a key like any other here
  EXPECT_EQ(run.Finish(), 0);
}

// A program that asks the terminal where the cursor is and what it is, then ends: the terminal's
// answers arrive while the line waits for a key, and are no key.
TEST(ConsoleRunnerHold, TerminalRepliesToQueriesDoNotCloseTheWindow) {
  PtyRun run(Runner({"/bin/sh", "-c", R"(printf 'x\033[6n\033[c'; exit 0)"}, {"--hold"}));
  ASSERT_TRUE(run.ReadUntil(kPressKey)) << run.output;
  // What a terminal answers: the cursor position (read in two pieces), its attributes, a colour.
  for (const std::string_view reply : {"\x1B[24;80R", "\x1B[?1;2c\x1B[>41;380;0c",
                                       "\x1B]11;rgb:0000/0000/0000\x1B\\", "\x1B[0n"}) {
    run.Write(reply.substr(0, 4));
    run.Write(reply.substr(4));
    ::poll(nullptr, 0, 150);
    EXPECT_TRUE(run.Running()) << "closed by the reply " << reply.substr(1);
  }
  run.Write("\x1B");  // the Escape key on its own is a key
  EXPECT_EQ(run.Finish(), 0);
}

TEST(ConsoleRunnerHold, WhatIsAKeyAndWhatATerminalReply) {
  using platform::HoldInput;
  const std::pair<std::string_view, HoldInput> cases[] = {
      {"q", HoldInput::Key},
      {"\r", HoldInput::Key},
      {"\x1B[A", HoldInput::Key},               // an arrow
      {"\x1BOA", HoldInput::Key},               // an arrow in application mode
      {"\x1B[15~", HoldInput::Key},             // F5
      {"\x1Bx", HoldInput::Key},                // Alt+x
      {"\x1B[24;80R", HoldInput::Replies},      // cursor position
      {"\x1B[?1;2c", HoldInput::Replies},       // device attributes
      {"\x1B[>41;380;0c", HoldInput::Replies},  // secondary device attributes
      {"\x1B[0n", HoldInput::Replies},          // status
      {"\x1B[?2004;2$y", HoldInput::Replies},   // a mode report
      {"\x1B[8;24;80t", HoldInput::Replies},    // the window's size
      {"\x1B]11;rgb:0/0/0\x07", HoldInput::Replies},
      {"\x1BP1$r0m\x1B\\", HoldInput::Replies},  // DCS
      {"\x1B[24;80R\x1B[?1;2c", HoldInput::Replies},
      {"\x1B[24;80Rq", HoldInput::Key},  // a reply, then a key
      {"\x1B", HoldInput::Incomplete},
      {"\x1B[24;8", HoldInput::Incomplete},
      {"\x1B]11;rgb:0", HoldInput::Incomplete},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(platform::ScanHoldInput(bytes), expected) << bytes.substr(1);
  }
}

// The editor's stop (SIGTERM to the runner) ends a program that ignores SIGTERM together with
// its child, and leaves no console waiting for a key.
TEST(ConsoleRunner, SigtermEndsTheProgramsTreeAndSkipsTheHold) {
  testsupport::TempDir dir("velmor-runner");
  const std::string pids = dir.file("pids");
  PtyRun run(Runner({"/bin/sh", "-c",
                     "trap '' TERM HUP; sleep 1000 & echo $! >> '" + pids + "'; echo $$ >> '" +
                         pids + "'; echo ready; while :; do sleep 0.1; done"},
                    {"--hold"}));
  ASSERT_TRUE(run.ReadUntil("ready")) << run.output;
  const auto started = testsupport::WaitForPids(pids, 2);
  ASSERT_EQ(started.size(), 2u);
  run.Signal(SIGTERM);
  run.Finish();
  EXPECT_EQ(run.output.find(kPressKey), std::string::npos) << run.output;
  EXPECT_TRUE(testsupport::AllEnd(started));
  for (unsigned long pid : started) testsupport::EndProcess(pid);
}

// --input: the program reads the file, bytes unchanged, while its output still comes through the
// terminal converted, and the hold still follows.
TEST(ConsoleRunnerHold, TheProgramReadsTheInputFileAndTheHoldFollows) {
  testsupport::TempDir dir("velmor runner ввод");
  struct Case {
    std::string what;
    std::string input;   // the file's bytes
    std::string script;  // the program: a shell
    std::string shown;   // what the window shows before the hold's line
  };
  const Case cases[] = {
      {"sum", "2 3\n40\n",
       R"(s=0; for n in $(cat); do s=$((s+n)); done; printf '\221\343\254\254\240 %s\n' $s)",
       "Сумма 45\r\n"},
      // CP866 letters and CR LF reach the program as they are, and no end-of-file character.
      {"cp866", "\x8F\xE0\xA8\xA2\xA5\xE2\r\n", "od -An -tx1 | tr -s ' '",
       " 8f e0 a8 a2 a5 e2 0d 0a\r\n"},
      {"streams", "", "[ -t 0 ] || echo file; [ -t 1 ] && echo terminal; echo end >&2",
       "file\r\nterminal\r\nend\r\n"},
      {"empty", "", "cat; echo $?", "0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string input = dir.file("ввод " + c.what + ".txt");
    testsupport::WriteBytes(input, c.input);
    PtyRun run(Runner({"/bin/sh", "-c", c.script}, {"--hold", "--input", input}));
    ASSERT_TRUE(run.ReadUntil(kPressKey)) << run.output;
    EXPECT_TRUE(testsupport::BytesEqual(c.shown, run.output.substr(0, c.shown.size())));
    EXPECT_EQ(run.output.find("Программа завершилась с кодом 0 за 0,", c.shown.size()),
              c.shown.size())
        << run.output;
    EXPECT_EQ(run.PressKeyUntilEnd(), 0);
  }
}

TEST(ConsoleRunner, AnInputFileThatCannotBeReadStartsNothing) {
  testsupport::TempDir dir("velmor-runner");
  const std::string ran = dir.file("ran");
  for (const std::string& input : {dir.file("нет такого.txt"), dir.path().string()}) {
    PtyRun run(Runner({"/bin/sh", "-c", "touch '" + ran + "'"}, {"--hold", "--input", input}));
    EXPECT_EQ(run.Finish(), 127);
    EXPECT_NE(run.output.find("не удалось открыть файл ввода \"" + input + "\""), std::string::npos)
        << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(ran));
}

// Compiles a C program with the system's compiler into `dir`; empty when it cannot.
std::string CompileC(const testsupport::TempDir& dir, const std::string& name,
                     const std::string& source) {
  const std::string file = dir.file(name + ".c");
  testsupport::WriteBytes(file, source);
  const std::string program = dir.file(name);
  const PipeRun cc = RunWithPipes({"/usr/bin/gcc", "-O0", "-w", file, "-o", program}, "");
  return cc.exitCode == 0 ? program : std::string();
}

TEST(ConsoleRunnerHold, CrashesAreExplainedInPlainRussian) {
  if (::access("/usr/bin/gcc", X_OK) != 0) GTEST_SKIP() << "gcc is not installed";
  testsupport::TempDir dir("velmor-crash");
  struct Crash {
    std::string name;
    std::string body;
    std::string expected;
  };
  const std::vector<Crash> crashes = {
      {"divide", "volatile int zero = 0; return 10 / zero;", "(SIGFPE) за 0,"},
      {"null", "volatile int* p = 0; *p = 1; return 0;", "(SIGSEGV) за 0,"},
      {"recurse", "return Deep(1);", "(SIGSEGV) за "},
      {"abort", "abort();", "(SIGABRT) за 0,"},
      {"ctrlc", "raise(SIGINT); return 0;", "(SIGINT) за 0,"},
      // The key given for the hold may reach the program's terminal while the program still
      // runs and be echoed there, as typed-ahead keys are; so its line and the end line are
      // looked for apart.
      {"exit", "printf(\"\\x8f\\xe0\\xa8\\xa2\\xa5\\xe2\\n\"); return 42;",
       "Программа завершилась с кодом 42 за 0,"},
  };
  const std::string head =
      "#include <signal.h>\n#include <stdio.h>\n#include <stdlib.h>\n"
      "int Deep(int n) { volatile char pad[4096]; pad[0] = (char)n; return Deep(n + 1) + pad[0]; "
      "}\n"
      "int main(void) { ";
  for (const auto& crash : crashes) {
    const std::string program = CompileC(dir, crash.name, head + crash.body + " }\n");
    ASSERT_FALSE(program.empty()) << crash.name;
    const PipeRun run = RunWithPipes(Runner({program}, {"--hold"}), "k");
    EXPECT_NE(run.output.find(crash.expected), std::string::npos) << crash.name << run.output;
    EXPECT_NE(run.output.find(kPressKey), std::string::npos) << crash.name << run.output;
    if (crash.name == "exit") {
      EXPECT_NE(run.output.find("Привет\r\n"), std::string::npos) << run.output;
    }
  }
  // The words come from the one table.
  const PipeRun segv = RunWithPipes(Runner({dir.file("null")}, {"--hold"}), "k");
  EXPECT_NE(segv.output.find("программа обратилась к памяти, которая ей не принадлежит"),
            std::string::npos)
      << segv.output;
}

TEST(ConsoleRunner, SetsTheWindowTitleWhenAsked) {
  PtyRun run(Runner({"/bin/sh", "-c", "echo done"}, {"--title", "задача 1"}));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(
      testsupport::BytesEqual("\x1B]2;задача 1\x07"
                              "done\r\n",
                              run.output));
}

TEST(ConsoleRunnerHold, WithoutTheOptionNothingIsAddedAndNothingWaits) {
  PtyRun run(Runner({"/bin/sh", "-c", "echo done; exit 5"}));
  EXPECT_EQ(run.Finish(), 5);
  EXPECT_EQ(run.output, "done\r\n");
}

}  // namespace
