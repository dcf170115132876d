// An exclusive lock on a file that the system drops when its process ends, however it ends.
#pragma once

#include <memory>
#include <string>

namespace platform {

class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Takes the lock on `path` (the file is created when missing), or nullptr when
// another process holds it or it cannot be made. Never waits.
std::unique_ptr<FileLock> TryLockFile(const std::string& path);

// The running process's id, to make names no other running instance uses.
unsigned long CurrentProcessId();

}  // namespace platform
