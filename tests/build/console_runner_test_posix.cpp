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
#include <string>
#include <vector>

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
    char bytes[8];
    EXPECT_EQ(::read(notify, bytes, sizeof bytes), 1);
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

}  // namespace
