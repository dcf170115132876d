// The write probe on POSIX: a new file created with O_EXCL in the folder, then unlinked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/write_probe.h"

namespace platform {
namespace {

// Opens an existing target for writing, then creates and removes a probe in its folder; a target
// that stat cannot reach is judged by the folder alone. FolderOf works on the text: "a/b" gives
// "a", "b" gives ".", "/b" gives "/".
std::string FolderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool FolderTakesNewFile(const std::string& folder) {
  std::random_device seed;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string probe =
        folder + "/.velmor-probe-" + std::to_string(::getpid()) + "-" + std::to_string(seed());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    // Only a name already taken is worth another random number.
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool CanWriteFile(const std::string& name) {
  if (name.empty()) return false;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    // Without O_TRUNC the contents survive; O_NONBLOCK keeps a FIFO swapped in after stat from
    // stalling the open.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
  }
  return FolderTakesNewFile(FolderOf(name));
}

}  // namespace platform
