// File locks on Windows: a handle opened without sharing, closed by the system when the process
// dies.
#include <windows.h>

#include "platform/file_lock.h"
#include "platform/win_text.h"

namespace platform {
namespace {

class WinLock : public FileLock {
 public:
  explicit WinLock(HANDLE h) : h_(h) {}
  ~WinLock() override { ::CloseHandle(h_); }

 private:
  HANDLE h_;
};

}  // namespace

std::unique_ptr<FileLock> TryLockFile(const std::string& path) {
  const HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WinLock>(h);
}

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace platform
