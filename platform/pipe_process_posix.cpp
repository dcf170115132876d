// A child process over a socket pair on Linux: its input, output and error on one socket, in a
// process group of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errno_text.h"
#include "platform/pipe_process.h"
#include "platform/spawn_posix.h"

extern char** environ;

namespace platform {
namespace {

std::string Reason(int error) { return ErrnoText(error); }

// A socket rather than pipes: writing to a child that has ended gives an error
// (MSG_NOSIGNAL) instead of SIGPIPE, which would end this program.
class PosixPipeProcess final : public PipeProcess {
 public:
  PosixPipeProcess(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
  ~PosixPipeProcess() override {
    Kill();
    ::close(fd_);
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ProcessError("Не удалось передать данные процессу: " + Reason(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::string Read(std::chrono::milliseconds timeout) override {
    if (ended_) return {};
    pollfd entry{fd_, POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return {};
    char buffer[65536];
    ssize_t n = 0;
    do {
      n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ended_ = true;
    return {};
  }

  bool OutputEnded() const override { return ended_; }

  std::optional<int> Wait(std::chrono::milliseconds timeout) override {
    if (status_) return status_;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      if (done < 0 && errno != EINTR) {
        status_ = -1;
        return status_;
      }
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      const timespec pause{0, 2'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }

  void Kill() override {
    if (status_) return;
    // The group holds what the child started without a terminal of its own; a program
    // gdb started on another terminal is ended by gdb's tracing when gdb goes.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = 128 + SIGKILL;
  }

  long ProcessId() const override { return static_cast<long>(pid_); }

 private:
  pid_t pid_;
  int fd_;
  bool ended_ = false;
  std::optional<int> status_;
};

}  // namespace

std::unique_ptr<PipeProcess> StartPipeProcess(const std::vector<std::string>& argv,
                                              const std::string& workDir) {
  if (argv.empty() || argv[0].empty()) throw ProcessError("Пустая командная строка");
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw ProcessError("Не удалось создать канал: " + Reason(errno));
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) ::posix_spawn_file_actions_adddup2(&actions, ends[1], fd);
  if (!workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  const SpawnAttributes attributes(SpawnGroup::OwnGroup);
  std::vector<char*> args = SpawnArguments(argv);
  pid_t pid = -1;
  // gdb starts the program through $SHELL, with redirections written for sh; a login shell
  // such as nologin or csh (a system account, a teacher's choice) must not stand in for it.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, 6) != "SHELL=") environment.emplace_back(*entry);
  }
  environment.emplace_back("SHELL=/bin/sh");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int error =
      ::posix_spawnp(&pid, args[0], &actions, attributes.Get(), args.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    throw ProcessError("Не удалось запустить «" + argv[0] + "»: " + Reason(error));
  }
  return std::make_unique<PosixPipeProcess>(pid, ends[0]);
}

}  // namespace platform
