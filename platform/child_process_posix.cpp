// The child process on Linux: a new terminal window in which the console runner runs the command.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/console_runner/terminal_launch.h"
#include "platform/errno_text.h"
#include "platform/errors.h"
#include "platform/spawn_posix.h"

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

std::string SystemMessage(int error) { return ErrnoText(error); }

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

// The terminal's end, seen by the thread that reaps it.
struct TerminalEnd {
  std::atomic<bool> ended{false};
  std::atomic<int> status{0};
};

// Every terminal started is waited for by a thread of its own, so none is left
// defunct, whenever it ends and whether or not anyone still asks about it.
std::shared_ptr<TerminalEnd> ReapInBackground(pid_t terminal) {
  auto end = std::make_shared<TerminalEnd>();
  std::thread([terminal, end] {
    int status = 0;
    while (::waitpid(terminal, &status, 0) < 0 && errno == EINTR) {
    }
    end->status.store(status);
    end->ended.store(true);
  }).detach();
  return end;
}

struct Launch {
  pid_t terminal = -1;
  std::shared_ptr<TerminalEnd> terminalEnd;
  std::unique_ptr<NotifyChannel> channel;
  std::string report;  // what the runner wrote: "S" and its process id
  pid_t runner = -1;
  bool runnerStarted = false;
  bool runnerEnded = false;
  bool terminalSeenEnded = false;
  std::chrono::steady_clock::time_point terminalEndedAt;
};

pid_t Spawn(const std::vector<std::string>& argv) {
  // The window must not share the editor's session: a Ctrl+C in the terminal
  // the editor was started from would end it too.
  const SpawnAttributes attributes(SpawnGroup::OwnSession);
  std::vector<char*> args = SpawnArguments(argv);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0], nullptr, attributes.Get(), args.data(), environ);
  if (error != 0) {
    throw ProcessError("Не удалось открыть окно терминала \"" + argv[0] +
                       "\": " + SystemMessage(error));
  }
  return pid;
}

class ConsoleProcess : public ChildProcess {
 public:
  explicit ConsoleProcess(std::string programDir) : programDir_(std::move(programDir)) {}

  void SetCommandLine(const Command& command) override { command_ = command; }

  void Execute() override {
    Prune();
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
    std::vector<std::string> inner{runner, "--notify", channel->Path(), "--dir",
                                   CurrentDirectory()};
    if (command_.hold) inner.emplace_back("--hold");
    if (!command_.input.empty()) {
      // Some terminals start their command in another folder: the name must not depend on it.
      inner.insert(inner.end(), {"--input", command_.input.front() == '/'
                                                ? command_.input
                                                : CurrentDirectory() + "/" + command_.input});
    }
    if (RunnerSetsTitle(terminal->syntax)) inner.insert(inner.end(), {"--title", TitleOf(argv)});
    inner.emplace_back("--");
    inner.insert(inner.end(), argv.begin(), argv.end());
    const pid_t pid = Spawn(TerminalArgv(*terminal, inner, TitleOf(argv)));

    auto launch = std::make_unique<Launch>();
    launch->terminal = pid;
    launch->terminalEnd = ReapInBackground(pid);
    launch->channel = std::move(channel);
    current_ = launch.get();
    launches_.push_back(std::move(launch));
  }

  void WaitOnExit(const std::function<void()>& idle) override {
    if (current_ == nullptr) return;
    while (!Ended(*current_)) {
      pollfd p{current_->channel->Fd(), POLLIN, 0};
      ::poll(&p, 1, 20);
      if (idle) idle();
    }
    current_ = nullptr;
    Prune();
  }

  bool AnyRunning() override {
    Prune();
    return std::any_of(launches_.begin(), launches_.end(),
                       [](const std::unique_ptr<Launch>& launch) { return !Ended(*launch); });
  }

  void StopAll() override {
    Prune();
    for (const auto& launch : launches_) {
      if (Ended(*launch)) continue;
      // The runner ends its program's tree and closes its window; before it has
      // reported, ending the terminal hangs the runner up, which does the same.
      if (launch->runner > 0) {
        ::kill(launch->runner, SIGTERM);
      } else if (!launch->terminalEnd->ended.load()) {
        ::kill(-launch->terminal, SIGTERM);
      }
    }
  }

 private:
  // True once the runner has reported its end, or when the terminal ended
  // without the runner ever starting (at once on failure, after a grace
  // period when it merely handed the window to a server).
  static bool Ended(Launch& launch) {
    if (launch.runnerEnded) return true;
    char bytes[64];
    while (true) {
      const ssize_t n = ::read(launch.channel->Fd(), bytes, sizeof bytes);
      if (n > 0) {
        launch.runnerStarted = true;
        launch.report.append(bytes, static_cast<std::size_t>(n));
        ReadRunnerId(launch);
        continue;
      }
      if (n == 0 && launch.runnerStarted) {  // the runner's end closed the FIFO
        launch.runnerEnded = true;
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // no writer yet, or a live writer with nothing to say
    }
    if (!launch.terminalSeenEnded && launch.terminalEnd->ended.load()) {
      launch.terminalSeenEnded = true;
      launch.terminalEndedAt = std::chrono::steady_clock::now();
    }
    if (launch.terminalSeenEnded && !launch.runnerStarted) {
      const int status = launch.terminalEnd->status.load();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return true;
      return std::chrono::steady_clock::now() - launch.terminalEndedAt > kRunnerStartGrace;
    }
    return false;
  }

  // "S" then the runner's process id and a line end.
  static void ReadRunnerId(Launch& launch) {
    if (launch.runner > 0) return;
    const auto end = launch.report.find('\n');
    if (launch.report.size() < 2 || launch.report[0] != 'S' || end == std::string::npos) return;
    const std::string digits = launch.report.substr(1, end - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return;
    launch.runner = static_cast<pid_t>(std::stol(digits));
  }

  // Forgets the starts that have ended (their terminals are reaped by their own threads).
  void Prune() {
    std::erase_if(launches_, [this](const std::unique_ptr<Launch>& launch) {
      return launch.get() != current_ && Ended(*launch);
    });
  }

  std::string programDir_;
  Command command_;
  std::vector<std::unique_ptr<Launch>> launches_;
  Launch* current_ = nullptr;  // the last start, until waited for
};

}  // namespace

std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir) {
  return std::make_unique<ConsoleProcess>(programDir);
}

}  // namespace platform
