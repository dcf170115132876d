// velmor-console [--notify FIFO] [--dir DIR] [--hold] [--title TITLE] [--input FILE] -- PROGRAM
// [ARG...]: a CP866 console in a terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_runner/hold.h"
#include "platform/console_runner/pty_relay.h"

namespace {

struct Options {
  std::string notify;  // a FIFO the editor reads: held open for writing while the runner lives
  std::string dir;     // the folder the program runs in
  bool hold = false;   // after the program: how it ended, then wait for a key
  std::string title;   // the terminal window's title, set by the title sequence
  std::string input;   // the program's standard input instead of the terminal (bytes unchanged)
  std::vector<std::string> program;
};

bool Parse(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--hold") {
      options.hold = true;
    } else if ((arg == "--notify" || arg == "--dir" || arg == "--title" || arg == "--input") &&
               i + 1 < argc) {
      (arg == "--notify"  ? options.notify
       : arg == "--dir"   ? options.dir
       : arg == "--title" ? options.title
                          : options.input) = argv[++i];
    } else {
      return false;
    }
  }
  options.program.assign(argv + i, argv + argc);
  return !options.program.empty();
}

// Tells the editor that the runner has started. The descriptor stays open
// (and is not inherited by the program) until the program has ended (closed
// before the hold) or the runner ends, so the editor sees the end as the FIFO
// losing its writer, however it comes. -1 when nobody listens.
int NotifyStarted(const std::string& fifo) {
  if (fifo.empty()) return -1;
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;  // the editor no longer waits
  // "S", then this runner's process id: the editor asks it to stop the program with SIGTERM.
  const std::string started = "S" + std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const auto written = ::write(fd, started.data(), started.size());
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: velmor-console [--notify FIFO] [--dir DIR] [--hold] [--title TITLE] "
                 "[--input FILE] -- PROGRAM [ARG...]\n";
    return 2;
  }
  // A stop may come as soon as the editor knows this runner: it waits until the relay handles it.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &stops, nullptr);
  const int notify = NotifyStarted(options.notify);
  if (!options.title.empty() && ::isatty(STDOUT_FILENO) != 0) {
    // OSC 2: the window's title, understood by every terminal emulator.
    const std::string sequence = "\x1B]2;" + options.title + "\x07";
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, sequence.data(), sequence.size());
  }
  // Opened before the folder changes: a relative name means what it meant to whoever started us.
  int input = -1;
  if (!options.input.empty()) {
    input = ::open(options.input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string problem = input < 0 ? std::strerror(errno) : "";
    struct stat file {};
    if (input >= 0 && (::fstat(input, &file) != 0 || !S_ISREG(file.st_mode))) {
      ::close(input);
      input = -1;
      problem = "это не обычный файл";
    }
    if (input < 0) {
      std::cerr << "velmor-console: не удалось открыть файл ввода \"" << options.input
                << "\": " << problem << "\n";
      if (notify >= 0) ::close(notify);
      return 127;
    }
    // Only the opening must not wait (a FIFO); the program reads as from any file.
    ::fcntl(input, F_SETFL, ::fcntl(input, F_GETFL) & ~O_NONBLOCK);
  }
  if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) {
    std::cerr << "velmor-console: \"" << options.dir << "\": " << std::strerror(errno) << "\n";
    return 127;
  }
  platform::RelayOutcome outcome;
  const int code = platform::RelayUnderPty(options.program, &outcome, input);
  if (input >= 0) ::close(input);
  // Whoever waits for the program stops waiting now, not when the window closes.
  if (notify >= 0) ::close(notify);
  // A program stopped from outside (the editor's stop, the window closed) leaves no console behind.
  if (options.hold && outcome.started && !outcome.stopped) platform::HoldAfterEnd(outcome);
  return code;
}
