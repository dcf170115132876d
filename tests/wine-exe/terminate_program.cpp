// Ends a running program the way Task Manager does, with TerminateProcess, after a chosen delay:
//   terminate_program.exe NAME.exe DELAY_MS
// The one process of that executable name is opened first and ended DELAY_MS later, so the moment
// does not depend on how long this helper took to start. Exit code 0 once it has ended, 2 when no
// such process runs, 1 on any other failure.
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

bool SameName(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

// The id of the one process running NAME, 0 when there is none.
DWORD FindProcess(const wchar_t* name, int& count) {
  count = 0;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (SameName(entry.szExeFile, name)) {
      found = entry.th32ProcessID;
      ++count;
    }
  }
  ::CloseHandle(snapshot);
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: terminate_program NAME.exe DELAY_MS\n", stderr);
    return 1;
  }
  const DWORD delay = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  int count = 0;
  const DWORD id = FindProcess(argv[1], count);
  if (id == 0) {
    std::fputs("terminate_program: no such process\n", stderr);
    return 2;
  }
  if (count > 1) {
    std::fprintf(stderr, "terminate_program: %d processes of that name\n", count);
    return 1;
  }
  const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (!process) {
    std::fprintf(stderr, "terminate_program: OpenProcess failed (%lu)\n", ::GetLastError());
    return 1;
  }
  ::Sleep(delay);
  if (!::TerminateProcess(process, 1)) {
    const DWORD err = ::GetLastError();
    std::fprintf(stderr, "terminate_program: TerminateProcess failed (%lu)\n", err);
    ::CloseHandle(process);
    return 1;
  }
  const DWORD waited = ::WaitForSingleObject(process, 30000);
  ::CloseHandle(process);
  if (waited != WAIT_OBJECT_0) {
    std::fputs("terminate_program: the process did not end\n", stderr);
    return 1;
  }
  return 0;
}
