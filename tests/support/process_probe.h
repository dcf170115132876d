// Whether a process (by its id) is still there, and ending one a test left behind.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// True while the process runs; one that has ended and waits to be reaped does not count.
inline bool ProcessAlive(unsigned long pid) {
#ifdef _WIN32
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return alive;
#else
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  // "pid (name) S ...": the state follows the name's closing parenthesis.
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' &&
         text[close + 2] != 'X';
#endif
}

inline void EndProcess(unsigned long pid) {
#ifdef _WIN32
  if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
    ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
#else
  ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

// Waits (at most `bound`) until none of the processes runs; true when none does.
inline bool AllEnd(const std::vector<unsigned long>& pids,
                   std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (true) {
    bool any = false;
    for (unsigned long pid : pids) any = any || ProcessAlive(pid);
    if (!any) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The process ids written one a line to `file`.
inline std::vector<unsigned long> PidsIn(const std::string& file) {
  std::vector<unsigned long> pids;
  std::ifstream in(file);
  unsigned long pid = 0;
  while (in >> pid) pids.push_back(pid);
  return pids;
}

// Waits (at most `bound`) until `file` lists `count` process ids.
inline std::vector<unsigned long> WaitForPids(
    const std::string& file, std::size_t count,
    std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  std::vector<unsigned long> pids = PidsIn(file);
  while (pids.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pids = PidsIn(file);
  }
  return pids;
}

}  // namespace testsupport
