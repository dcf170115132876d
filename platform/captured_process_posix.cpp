// Running a tool with its output captured on Linux: posix_spawnp with one pipe for both streams.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/captured_process.h"
#include "platform/errno_text.h"
#include "platform/spawn_posix.h"

extern char** environ;

namespace platform {

std::string ToolSearchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

void PutFirstOnSearchPath(const std::string& folder) {
  ::setenv("PATH", SearchPathWithFirst(ToolSearchPath(), folder, PathStyle::Linux).c_str(), 1);
}

namespace {

using Clock = std::chrono::steady_clock;

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunCaptured(const Command& command, const std::function<void(std::string_view)>& output,
                const StopFlag* stop) {
  const auto& argv = command.argv;
  if (argv.empty() || argv[0].empty()) throw ToolStartError("Пустая командная строка");
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw ToolStartError("Не удалось создать канал: " + ErrnoText(errno));
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  // A process group of its own: a stop ends the tool together with what it started.
  const SpawnAttributes attributes(SpawnGroup::OwnGroup);
  std::vector<char*> args = SpawnArguments(argv);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, args[0], &actions, attributes.Get(), args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (error != 0) {
    ::close(pipeEnds[0]);
    throw ToolStartError(ErrnoText(error));
  }
  const int readEnd = pipeEnds[0];
  ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);

  // The pipe is read until its end, or, once the tool has ended, until it has
  // been quiet for a moment (whatever the tool left running may hold it open).
  bool ended = false;
  int status = 0;
  Clock::time_point endedAt, lastOutput = Clock::now();
  char buffer[16384];
  bool pipeOpen = true;
  while (true) {
    if (stop != nullptr && stop->Requested() && !ended) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ::close(readEnd);
      throw ToolStoppedError("Сборка остановлена");
    }
    if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      endedAt = Clock::now();
    }
    if (ended) {
      if (!pipeOpen) break;
      const auto now = Clock::now();
      if (now - std::max(lastOutput, endedAt) > std::chrono::milliseconds(kDrainQuietMs) ||
          now - endedAt > std::chrono::milliseconds(kDrainLimitMs)) {
        break;
      }
    }
    pollfd p{readEnd, POLLIN, 0};
    // With the pipe at its end this only waits a moment for the tool to end.
    const int ready = ::poll(&p, pipeOpen ? 1 : 0, 20);
    if (ready <= 0 || !pipeOpen) continue;
    while (true) {
      const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
      if (n > 0) {
        lastOutput = Clock::now();
        if (output) output(std::string_view(buffer, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno != EAGAIN) pipeOpen = false;
      break;
    }
  }
  ::close(readEnd);
  return ExitCodeOf(status);
}

}  // namespace platform
