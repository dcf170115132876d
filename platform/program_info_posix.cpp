// The running program's path and arguments on Linux.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/program_info.h"

namespace platform {

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t len = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (len < 0) {
      throw std::runtime_error(std::string("Unable to find the program's own path: ") +
                               std::strerror(errno));
    }
    if (static_cast<std::size_t>(len) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(len));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace platform
