// The running program's path (from /proc/self/exe) and its arguments on Linux.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/errno_text.h"
#include "platform/program_info.h"

namespace platform {

std::string ExecutablePath() {
  std::string path(1024, '\0');
  for (;;) {
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as cut: a result of 1024 in 1024 bytes is retried with 2048.
    const ssize_t len = ::readlink("/proc/self/exe", path.data(), path.size());
    if (len < 0) {
      throw std::runtime_error(std::string("Не удалось узнать, где лежит сама программа: ") +
                               ErrnoText(errno));
    }
    if (static_cast<std::size_t>(len) < path.size()) {
      path.resize(static_cast<std::size_t>(len));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name; the bytes are passed on without conversion.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace platform
