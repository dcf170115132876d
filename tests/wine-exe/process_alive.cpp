// Whether any of the processes listed in a file (one decimal id a line) still runs:
//   process_alive.exe FILE
// Exit code 0 when one does, 1 when none does, 2 when the file lists none.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  FILE* in = _wfopen(argv[1], L"r");
  if (in == nullptr) return 2;
  unsigned long pid = 0;
  int listed = 0;
  bool alive = false;
  while (std::fscanf(in, "%lu", &pid) == 1) {
    ++listed;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) continue;
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) alive = true;
    ::CloseHandle(process);
  }
  std::fclose(in);
  if (listed == 0) return 2;
  return alive ? 0 : 1;
}
