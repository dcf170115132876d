// The child process on Linux: a new terminal window in which the console runner runs the command.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/child_process.h"
#include "platform/console_runner/terminal_launch.h"
#include "platform/errors.h"

extern char** environ;

namespace platform {
namespace {

// How long a terminal that returned at once (it hands the window to a server)
// may take until the runner inside it reports.
constexpr auto kRunnerStartGrace = std::chrono::seconds(10);

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string CurrentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

std::string SystemMessage(int error) { return std::strerror(error); }

// A FIFO in a private folder. The runner holds it open for writing while it
// lives, so its end shows here however it ends (even when the window is closed).
class NotifyChannel {
 public:
  NotifyChannel() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velmor-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail();
    dir_ = pattern;
    path_ = dir_ + "/notify";
    if (::mkfifo(path_.c_str(), 0600) != 0) Fail();
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) Fail();
  }
  ~NotifyChannel() { Remove(); }
  NotifyChannel(const NotifyChannel&) = delete;
  NotifyChannel& operator=(const NotifyChannel&) = delete;

  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  [[noreturn]] void Fail() {
    const int error = errno;
    Remove();
    throw ProcessError("Не удалось создать канал ожидания процесса: " + SystemMessage(error));
  }
  void Remove() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
    fd_ = -1;
    path_.clear();
    dir_.clear();
  }

  std::string dir_;
  std::string path_;
  int fd_ = -1;
};

struct Launch {
  pid_t terminal = -1;
  std::unique_ptr<NotifyChannel> channel;
  bool runnerStarted = false;
  bool terminalEnded = false;
  int terminalStatus = 0;
  std::chrono::steady_clock::time_point terminalEndedAt;
};

pid_t Spawn(const std::vector<std::string>& argv) {
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  // The window must not share the editor's session: a Ctrl+C in the terminal
  // the editor was started from would end it too.
  flags |= POSIX_SPAWN_SETSID;
#endif
  ::posix_spawnattr_setflags(&attributes, flags);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0], nullptr, &attributes, args.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    throw ProcessError("Не удалось открыть окно терминала \"" + argv[0] +
                       "\": " + SystemMessage(error));
  }
  return pid;
}

class ConsoleProcess : public ChildProcess {
 public:
  explicit ConsoleProcess(std::string programDir) : programDir_(std::move(programDir)) {}
  ~ConsoleProcess() override {
    Forget();
    ReapFinished();
  }

  void SetCommandLine(const Command& command) override { command_ = command; }

  void Execute() override {
    ReapFinished();
    const auto& argv = command_.argv;
    if (argv.empty() || argv[0].empty()) throw ProcessError("Пустая командная строка");
    const std::string searchPath = SearchPath();
    // The console comes first: without one nothing can ever be shown, which the
    // user must hear about even from the otherwise silent commands, also when the
    // program is missing as well.
    std::string runner = programDir_ + "velmor-console";
    if (runner.find('/') == std::string::npos) runner = "./" + runner;
    if (!FindProgram(runner, searchPath)) {
      throw ConsoleUnavailableError("Не найдена программа запуска консоли: \"" + runner + "\"");
    }
    const char* requested = std::getenv("VELMOR_TERMINAL");
    const std::string requestedName = requested != nullptr ? requested : "";
    const auto terminal = FindTerminal(requestedName, searchPath);
    if (!terminal) {
      throw ConsoleUnavailableError(requestedName.empty()
                                        ? "Не найден эмулятор терминала: установите xterm"
                                        : "Не найден эмулятор терминала \"" + requestedName + "\"");
    }
    // The terminal would open fine and show only an error; a missing program fails here instead.
    if (!FindProgram(argv[0], searchPath)) {
      throw ProcessError("Программа не найдена: \"" + argv[0] + "\"");
    }

    auto channel = std::make_unique<NotifyChannel>();
    std::vector<std::string> inner{runner,  "--notify",         channel->Path(),
                                   "--dir", CurrentDirectory(), "--"};
    inner.insert(inner.end(), argv.begin(), argv.end());
    const pid_t pid = Spawn(TerminalArgv(*terminal, inner));

    Forget();
    current_.emplace();
    current_->terminal = pid;
    current_->channel = std::move(channel);
  }

  void WaitOnExit(const std::function<void()>& idle) override {
    ReapFinished();
    if (!current_) return;
    while (!Ended(*current_)) {
      pollfd p{current_->channel->Fd(), POLLIN, 0};
      ::poll(&p, 1, 20);
      if (idle) idle();
    }
    Forget();
  }

 private:
  // True once the runner has reported its end, or when the terminal ended
  // without the runner ever starting (at once on failure, after a grace
  // period when it merely handed the window to a server).
  bool Ended(Launch& launch) {
    char bytes[64];
    while (true) {
      const ssize_t n = ::read(launch.channel->Fd(), bytes, sizeof bytes);
      if (n > 0) {
        launch.runnerStarted = true;
        continue;
      }
      if (n == 0 && launch.runnerStarted) return true;  // the runner's end closed the FIFO
      if (n < 0 && errno == EINTR) continue;
      break;  // no writer yet, or a live writer with nothing to say
    }
    if (!launch.terminalEnded) {
      int status = 0;
      if (::waitpid(launch.terminal, &status, WNOHANG) == launch.terminal) {
        launch.terminalEnded = true;
        launch.terminalStatus = status;
        launch.terminalEndedAt = std::chrono::steady_clock::now();
      }
    }
    if (launch.terminalEnded && !launch.runnerStarted) {
      const int status = launch.terminalStatus;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return true;
      return std::chrono::steady_clock::now() - launch.terminalEndedAt > kRunnerStartGrace;
    }
    return false;
  }

  // Drops the remembered child; its window lives on and is reaped once it ends.
  void Forget() {
    if (!current_) return;
    if (!current_->terminalEnded) orphans_.push_back(current_->terminal);
    current_.reset();
  }

  void ReapFinished() {
    std::erase_if(orphans_, [](pid_t pid) {
      int status = 0;
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      return r == pid || (r < 0 && errno == ECHILD);
    });
  }

  std::string programDir_;
  Command command_;
  std::optional<Launch> current_;
  std::vector<pid_t> orphans_;
};

}  // namespace

std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir) {
  return std::make_unique<ConsoleProcess>(programDir);
}

}  // namespace platform
