// A job object around a child's process tree, and the error mode children inherit.
#include <mutex>

#include "platform/win_process.h"

namespace platform {
namespace {

// The error mode belongs to the whole process; starts on several threads take turns.
std::mutex& ErrorModeLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

ProcessJob::ProcessJob() : job_(::CreateJobObjectW(nullptr, nullptr)) {}

ProcessJob::~ProcessJob() {
  if (job_ != nullptr) ::CloseHandle(job_);
  if (process_ != nullptr) ::CloseHandle(process_);
}

void ProcessJob::AdoptAndResume(HANDLE process, HANDLE thread) {
  if (process_ == nullptr) {
    ::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &process_, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
  }
  adopted_ = job_ != nullptr && ::AssignProcessToJobObject(job_, process) != FALSE;
  ::ResumeThread(thread);
}

void ProcessJob::Terminate(unsigned code) {
  if (adopted_ && ::TerminateJobObject(job_, code)) return;
  if (process_ != nullptr) ::TerminateProcess(process_, code);
}

QuietChildErrorMode::QuietChildErrorMode() {
  ErrorModeLock().lock();
  previous_ = ::SetErrorMode(kQuietErrorMode);
  ::SetErrorMode(previous_ | kQuietErrorMode);
}

QuietChildErrorMode::~QuietChildErrorMode() {
  ::SetErrorMode(previous_);
  ErrorModeLock().unlock();
}

}  // namespace platform
