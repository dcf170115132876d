// The console runner's relay: conversion both ways, window size passed on, exit status kept.
#include "platform/console_runner/pty_relay.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console_runner/console_output.h"
#include "platform/console_runner/utf8_stream.h"

namespace platform {
namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

bool InstallSignalPipe() {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGCHLD, &action, nullptr);
  ::sigaction(SIGWINCH, &action, nullptr);
  // SIGTERM (the editor's stop) and SIGHUP (the window closed) end the program's tree, not only
  // the runner, which would leave the program running without a window.
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  // A closed output must not kill the runner before it has passed the exit status on.
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  return true;
}

// Sends `signal` to the program's process group and to every process of its
// session (the program leads both; a child that made a group of its own stays
// in the session).
void SignalTree(pid_t leader, int signal) {
  ::kill(-leader, signal);
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const pid_t process = static_cast<pid_t>(pid);
    if (::getsid(process) == leader) ::kill(process, signal);
  }
  ::closedir(proc);
}

// Whether a process of the program's group or session is still there.
bool TreeAlive(pid_t leader) {
  if (::kill(-leader, 0) == 0) return true;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool alive = false;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    if (::getsid(static_cast<pid_t>(pid)) == leader) {
      alive = true;
      break;
    }
  }
  ::closedir(proc);
  return alive;
}

// Puts this terminal into raw mode for the relay's lifetime, so that every key
// (Ctrl+C included) reaches the program's own terminal, which interprets it.
class RawMode {
 public:
  explicit RawMode(const termios* original) {
    if (original == nullptr) return;
    original_ = *original;
    termios raw = *original;
    ::cfmakeraw(&raw);
    active_ = ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0;
  }
  ~RawMode() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  termios original_{};
  bool active_ = false;
};

// Writes everything unless the reader is gone; false then.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void CopyWindowSize(int master) {
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 ||
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    ::ioctl(master, TIOCSWINSZ, &size);
  }
}

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, int input, int errorPipe) {
  if (input >= 0 && ::dup2(input, STDIN_FILENO) < 0) {
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
  }
  for (int signal : {SIGPIPE, SIGCHLD, SIGWINCH, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  const int error = errno;
  [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

// The errno of a failed exec, or 0 once the program runs.
int ExecError(int errorPipe) {
  int error = 0;
  ssize_t n;
  do {
    n = ::read(errorPipe, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(errorPipe);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

ProgramEnd EndOf(int status) {
  if (WIFSIGNALED(status)) {
    return {ProgramEnd::Kind::Signaled, static_cast<std::uint32_t>(WTERMSIG(status))};
  }
  return {ProgramEnd::Kind::Exited, static_cast<std::uint32_t>(ExitCode(status))};
}

using Clock = std::chrono::steady_clock;

class Relay {
 public:
  Relay(pid_t child, int master) : child_(child), master_(master), started_(Clock::now()) {
    termios settings{};
    if (::tcgetattr(master, &settings) == 0 && (settings.c_lflag & ICANON) != 0) {
      endOfFile_ = static_cast<char>(settings.c_cc[VEOF]);
    }
  }

  int Run() {
    // After the program has ended, its last output is drained until the
    // terminal reports no writer, a short silence, or a bounded number of rounds
    // (a background process of its own may keep the terminal open).
    int silentRounds = 0;
    int drainRounds = 0;
    while (!(childDone_ && !masterOpen_)) {
      if (stopping_ && Clock::now() >= killAt_ && !killed_) {
        // Whatever ignored the request to end, and whatever the program left behind.
        SignalTree(child_, SIGKILL);
        killed_ = true;
      }
      if (childDone_ && (silentRounds >= 1 || drainRounds >= 20)) break;
      pollfd fds[3];
      nfds_t count = 0;
      const nfds_t signalIndex = count;
      fds[count++] = {g_signalPipe[0], POLLIN, 0};
      nfds_t masterIndex = 3, inputIndex = 3;
      if (masterOpen_) {
        masterIndex = count;
        fds[count++] = {master_, static_cast<short>(POLLIN | (toChild_.empty() ? 0 : POLLOUT)), 0};
      }
      if (inputOpen_ && !childDone_ && toChild_.size() < kInputLimit) {
        inputIndex = count;
        fds[count++] = {STDIN_FILENO, POLLIN, 0};
      }
      int timeout = childDone_ ? 100 : -1;
      if (stopping_ && !killed_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(killAt_ - Clock::now());
        timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 100)));
      }
      const int ready = ::poll(fds, count, timeout);
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (childDone_) {
        ++drainRounds;
        if (ready == 0) ++silentRounds;
      }
      if (fds[signalIndex].revents != 0) HandleSignals();
      if (masterIndex < count) {
        if ((fds[masterIndex].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadChildOutput();
        if (masterOpen_ && (fds[masterIndex].revents & POLLOUT) != 0) WriteChildInput();
      }
      if (inputIndex < count && (fds[inputIndex].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        ReadUserInput();
      }
    }
    if (!childDone_) {
      while (::waitpid(child_, &status_, 0) < 0 && errno == EINTR) {
      }
      ended_ = Clock::now();
    }
    if (stopping_ && !killed_) {
      // The program has ended; what it started gets the rest of the bound, then is killed.
      while (TreeAlive(child_) && Clock::now() < killAt_) ::poll(nullptr, 0, 20);
      if (TreeAlive(child_)) SignalTree(child_, SIGKILL);
      killed_ = true;
    }
    Write(decoder_.Flush());
    return ExitCode(status_);
  }

  void Describe(RelayOutcome& outcome) const {
    outcome.started = true;
    outcome.end = EndOf(status_);
    outcome.seconds = std::chrono::duration<double>(ended_ - started_).count();
    outcome.endedLine = lastWritten_ == '\n';
    outcome.stopped = stopping_;
  }

 private:
  static constexpr std::size_t kInputLimit = 1 << 16;
  static constexpr auto kStopBound = std::chrono::milliseconds(500);

  void HandleSignals() {
    unsigned char signals[64];
    ssize_t n;
    while ((n = ::read(g_signalPipe[0], signals, sizeof signals)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (signals[i] == SIGWINCH) CopyWindowSize(master_);
        if ((signals[i] == SIGTERM || signals[i] == SIGHUP) && !stopping_) Stop();
      }
    }
    if (!childDone_ && ::waitpid(child_, &status_, WNOHANG) == child_) {
      childDone_ = true;
      ended_ = Clock::now();
    }
  }

  // Asks the program's tree to end; what is left after a short bound is killed.
  void Stop() {
    stopping_ = true;
    killAt_ = Clock::now() + kStopBound;
    SignalTree(child_, SIGTERM);
  }

  void ReadChildOutput() {
    char buffer[16384];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      Write(decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      masterOpen_ = false;  // EIO: nobody holds the program's terminal any more
    }
  }

  void Write(const std::string& text) {
    if (!outputOpen_ || text.empty()) return;
    outputOpen_ = WriteAll(STDOUT_FILENO, text);
    lastWritten_ = text.back();
  }

  void WriteChildInput() {
    const ssize_t n = ::write(master_, toChild_.data(), toChild_.size());
    if (n > 0) toChild_.erase(0, static_cast<std::size_t>(n));
  }

  void ReadUserInput() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      Send(input_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      inputOpen_ = false;
      Send(input_.Flush());
      if (endOfFile_ != 0) {
        // A pending partial line takes one end-of-file character to be read; the end itself needs
        // one more.
        if (lastSent_ != '\n') toChild_ += endOfFile_;
        toChild_ += endOfFile_;
      }
    }
  }

  void Send(const std::string& bytes) {
    if (bytes.empty()) return;
    toChild_ += bytes;
    lastSent_ = bytes.back();
  }

  pid_t child_;
  int master_;
  int status_ = 0;
  bool childDone_ = false;
  bool stopping_ = false;
  bool killed_ = false;
  Clock::time_point killAt_;
  bool masterOpen_ = true;
  bool inputOpen_ = true;
  bool outputOpen_ = true;
  char endOfFile_ = 0;
  char lastSent_ = '\n';
  char lastWritten_ = '\n';
  std::string toChild_;
  Utf8ToCp866Stream input_;
  ConsoleOutputDecoder decoder_;
  Clock::time_point started_;
  Clock::time_point ended_;
};

}  // namespace

int RelayUnderPty(const std::vector<std::string>& argv, RelayOutcome* outcome, int input) {
  if (argv.empty() || !InstallSignalPipe()) return 127;

  termios original{};
  const bool haveSettings =
      ::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &original) == 0;
  winsize size{};
  const bool haveSize = ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 ||
                        ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;

  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return 127;
  int master = -1;
  const pid_t child =
      ::forkpty(&master, nullptr, haveSettings ? &original : nullptr, haveSize ? &size : nullptr);
  if (child < 0) {
    const std::string message = std::string("velmor-console: ") + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, message);
    return 127;
  }
  if (child == 0) {
    ::close(errorPipe[0]);
    ExecChild(argv, input, errorPipe[1]);
  }
  ::close(errorPipe[1]);
  if (const int error = ExecError(errorPipe[0]); error != 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(master);
    WriteAll(STDERR_FILENO, "velmor-console: не удалось запустить \"" + argv[0] +
                                "\": " + std::strerror(error) + "\n");
    return 127;
  }

  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  int code;
  {
    RawMode raw(haveSettings ? &original : nullptr);
    Relay relay(child, master);
    code = relay.Run();
    if (outcome != nullptr) relay.Describe(*outcome);
  }
  ::close(master);
  return code;
}

}  // namespace platform
