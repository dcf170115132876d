// The processes running a given program file, found through /proc (Linux).
#pragma once

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

// Processes whose program file is `path` (their /proc/PID/exe).
inline int ProcessesRunning(const std::string& path) {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + name + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path) ++count;
  }
  ::closedir(proc);
  return count;
}

// The ids of the processes whose program file is `path`.
inline std::vector<long> ProcessIdsRunning(const std::string& path) {
  std::vector<long> ids;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return ids;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + name + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path) ids.push_back(std::stol(name));
  }
  ::closedir(proc);
  return ids;
}

}  // namespace testsupport
