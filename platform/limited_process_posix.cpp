// Running a program under limits on Linux: posix_spawn into a session of its own, poll on its pipes
// and a pidfd.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/errno_text.h"
#include "platform/errors.h"
#include "platform/limited_process.h"
#include "platform/spawn_posix.h"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCancelPollMs = 20;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

[[noreturn]] void Fail(const std::string& what, int error) {
  throw ProcessError(what + ": " + ErrnoText(error));
}

void MakePipe(Fd& readEnd, Fd& writeEnd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) Fail("Не удалось создать канал", errno);
  readEnd.Reset(ends[0]);
  writeEnd.Reset(ends[1]);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads what one pipe holds now into `into`, keeping at most `cap` bytes in all;
// returns false at end of file.
bool ReadChunk(Fd& fd, std::string& into, std::uint64_t& total, std::uint64_t cap) {
  char buffer[65536];
  const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  const std::uint64_t room = total < cap ? cap - total : 0;
  into.append(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(room, n)));
  total += static_cast<std::uint64_t>(n);
  return true;
}

// True when the process is asleep: waiting for something, not running or
// ready to run (which a busy program on a crowded processor is).
bool Asleep(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  Fd stat(::open(name, O_RDONLY | O_CLOEXEC));
  if (stat.get() < 0) return false;
  char buffer[512];
  const ssize_t n = ::read(stat.get(), buffer, sizeof buffer - 1);
  if (n <= 0) return false;
  buffer[n] = '\0';
  // "pid (name) S ...": the name may hold anything, so look after its last ')'.
  const char* close = std::strrchr(buffer, ')');
  return close != nullptr && close[1] == ' ' && (close[2] == 'S' || close[2] == 'D');
}

// The processor time the process has used so far, all its threads; -1 when it
// cannot be read (gone already).
double CpuMsNow(clockid_t clock) {
  timespec used{};
  if (::clock_gettime(clock, &used) != 0) return -1;
  return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

}  // namespace

LimitedResult RunLimited(const LimitedRun& run) {
  if (run.program.empty()) throw ProcessError("Пустая командная строка");
  Fd input(
      ::open(run.stdinFile.empty() ? "/dev/null" : run.stdinFile.c_str(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) Fail("Не удалось открыть входные данные \"" + run.stdinFile + "\"", errno);
  Fd outRead, outWrite, errRead, errWrite;
  MakePipe(outRead, outWrite);
  MakePipe(errRead, errWrite);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
  ::posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
  ::posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
  if (!run.workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());
  // A session of its own: the program and everything it starts share one process
  // group that can be ended at once, and no terminal is there to wait on.
  const SpawnAttributes attributes(SpawnGroup::OwnSession);
  char* argv[] = {const_cast<char*>(run.program.c_str()), nullptr};
  pid_t pid = -1;
  const auto start = Clock::now();
  const int error =
      ::posix_spawn(&pid, run.program.c_str(), &actions, attributes.Get(), argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  outWrite.Close();
  errWrite.Close();
  input.Close();
  if (error != 0) Fail("Не удалось запустить программу \"" + run.program + "\"", error);
  // No file it writes may outgrow the cap either (a runaway output.txt would fill
  // the disk before the time limit); set just after the start, which is long
  // before a program has written anything.
  const rlimit fileCap{run.outputCap + 1, run.outputCap + 1};
  ::prlimit(pid, RLIMIT_FSIZE, &fileCap, nullptr);

  // The pidfd turns the child's end into one more descriptor to poll; without it
  // (an old kernel) the loop looks at the child every few milliseconds.
  Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const auto deadline = start + std::chrono::milliseconds(run.timeLimitMs);
  // Processor time cannot outrun the clock by much (a few threads at most), so it
  // is looked at only from when the clock reaches its limit, and then often.
  clockid_t cpuClock{};
  const bool cpuLimited = run.cpuLimitMs > 0 && ::clock_getcpuclockid(pid, &cpuClock) == 0;
  const auto cpuWatchFrom = start + std::chrono::milliseconds(run.cpuLimitMs / 2);
  LimitedResult result;
  std::uint64_t total = 0;
  bool outOpen = true, errOpen = true, ended = false;
  auto hasEnded = [&] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  };
  while (true) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      result.stop = LimitedResult::Stop::TimeLimit;
      break;
    }
    if (run.cancel != nullptr && run.cancel->load()) {
      result.stop = LimitedResult::Stop::Cancelled;
      break;
    }
    int timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    if (cpuLimited) {
      const auto now = Clock::now();
      if (now < cpuWatchFrom) {
        timeout = std::min(
            timeout, static_cast<int>(
                         std::chrono::ceil<std::chrono::milliseconds>(cpuWatchFrom - now).count()));
      } else {
        const double used = CpuMsNow(cpuClock);
        if (used >= run.cpuLimitMs) {
          result.stop = LimitedResult::Stop::CpuLimit;
          break;
        }
        // Until the time left could be used up, but never so long that a few
        // threads overrun it by much.
        const double rest = used < 0 ? 10 : run.cpuLimitMs - used;
        timeout = std::min(timeout, std::clamp(static_cast<int>(rest / 2), 1, 10));
      }
    }
    if (exitFd.get() < 0) timeout = std::min(timeout, 2);
    // The cancel flag is looked at this often.
    if (run.cancel != nullptr) timeout = std::min(timeout, kCancelPollMs);
    pollfd fds[3];
    nfds_t count = 0;
    int outAt = -1, errAt = -1, exitAt = -1;
    if (outOpen) fds[outAt = static_cast<int>(count++)] = {outRead.get(), POLLIN, 0};
    if (errOpen) fds[errAt = static_cast<int>(count++)] = {errRead.get(), POLLIN, 0};
    if (exitFd.get() >= 0) fds[exitAt = static_cast<int>(count++)] = {exitFd.get(), POLLIN, 0};
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      if (outAt >= 0 && fds[outAt].revents != 0)
        outOpen = ReadChunk(outRead, result.output, total, run.outputCap);
      if (errAt >= 0 && fds[errAt].revents != 0)
        errOpen = ReadChunk(errRead, result.errors, total, run.outputCap);
    }
    if (total > run.outputCap) {
      result.stop = LimitedResult::Stop::OutputCap;
      break;
    }
    if ((exitAt < 0 || (ready > 0 && fds[exitAt].revents != 0)) && hasEnded()) {
      ended = true;
      break;
    }
  }
  result.wallMs = Ms(Clock::now() - start);
  if (result.stop == LimitedResult::Stop::TimeLimit) result.idleAtLimit = Asleep(pid);
  // The child is not reaped yet, so its process group cannot belong to anybody else.
  ::kill(-pid, SIGKILL);
  if (!ended) ::kill(pid, SIGKILL);
  // What the program wrote just before it ended is still in the pipes; with the
  // group ended every writer is gone and they reach end of file. A process that
  // left the session could keep them open: do not wait for it for long.
  const auto drainUntil = Clock::now() + std::chrono::milliseconds(500);
  while ((outOpen || errOpen) && Clock::now() < drainUntil && total <= run.outputCap) {
    pollfd fds[2];
    nfds_t count = 0;
    int outAt = -1, errAt = -1;
    if (outOpen) fds[outAt = static_cast<int>(count++)] = {outRead.get(), POLLIN, 0};
    if (errOpen) fds[errAt = static_cast<int>(count++)] = {errRead.get(), POLLIN, 0};
    if (::poll(fds, count, 50) <= 0) continue;
    if (outAt >= 0 && fds[outAt].revents != 0)
      outOpen = ReadChunk(outRead, result.output, total, run.outputCap);
    if (errAt >= 0 && fds[errAt].revents != 0)
      errOpen = ReadChunk(errRead, result.errors, total, run.outputCap);
  }
  if (ended && total > run.outputCap) result.stop = LimitedResult::Stop::OutputCap;

  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    result.stop = LimitedResult::Stop::OutputCap;
  }
  if (WIFSIGNALED(status)) {
    result.end = {ProgramEnd::Kind::Signaled, static_cast<std::uint32_t>(WTERMSIG(status))};
  } else {
    result.end = {ProgramEnd::Kind::Exited, static_cast<std::uint32_t>(WEXITSTATUS(status))};
  }
  return result;
}

}  // namespace platform
