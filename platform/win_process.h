// The Windows start of a child: a job around its process tree, and no crash dialogs.
#pragma once

#include <windows.h>

namespace platform {

// A job object that holds a child and everything it starts, so that the whole
// tree can be ended at once. Without one (the system refused it) only the
// child itself is ended.
class ProcessJob {
 public:
  ProcessJob();
  ~ProcessJob();
  ProcessJob(const ProcessJob&) = delete;
  ProcessJob& operator=(const ProcessJob&) = delete;

  // Puts a process started with CREATE_SUSPENDED into the job, then lets its thread run.
  void AdoptAndResume(HANDLE process, HANDLE thread);
  // Ends every process of the job (or the adopted process alone) with `code`.
  void Terminate(unsigned code);

 private:
  HANDLE job_ = nullptr;
  HANDLE process_ = nullptr;
  bool adopted_ = false;
};

// While it lives, the processes this one starts inherit an error mode without
// the system's crash and critical-error dialogs (SEM_FAILCRITICALERRORS,
// SEM_NOGPFAULTERRORBOX, SEM_NOOPENFILEERRORBOX): the program's end is told by
// our own line instead. Never pass CREATE_DEFAULT_ERROR_MODE with it.
class QuietChildErrorMode {
 public:
  QuietChildErrorMode();
  ~QuietChildErrorMode();
  QuietChildErrorMode(const QuietChildErrorMode&) = delete;
  QuietChildErrorMode& operator=(const QuietChildErrorMode&) = delete;

 private:
  UINT previous_ = 0;
};

// The error mode QuietChildErrorMode gives.
inline constexpr UINT kQuietErrorMode =
    SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;

}  // namespace platform
