// Windows: gdb opens the program's console itself (new-console); only the end is ours.
#include <windows.h>

#include "platform/debug_console.h"

namespace platform {
namespace {

// Leaves the console to the debugger and deals with the debugged process by its id alone. Device
// answers at once with an empty string, which unlike nullopt means there is nothing to wait for.
class NewConsole : public DebugConsole {
 public:
  void Open(const std::string&) override {}
  std::optional<std::string> Device() override { return std::string(); }
  void Close() override {}
};

}  // namespace

std::unique_ptr<DebugConsole> MakeDebugConsole(const std::string&) {
  return std::make_unique<NewConsole>();
}

std::optional<bool> WaitsForInput(long) { return std::nullopt; }

bool ProcessAlive(long processId) {
  // Checked before the cast to DWORD, which would turn -1 into 4294967295.
  if (processId <= 0) return false;
  HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return false;
  DWORD code = 0;
  // Opening the process isn't proof that it runs: an ended one can still be opened while someone
  // holds a handle to it.
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

void KillProcessById(long processId) {
  if (processId <= 0) return;
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return;
  ::TerminateProcess(process, 1);
  ::CloseHandle(process);
}

}  // namespace platform
