// A pupil's program for the Windows runner tests; the first word of its input says what to do:
// sum A B, echo (the rest of the input, bytes unchanged), loop, wait (reads more than it gets,
// then waits for a key), crash, exit3, flood, file A B (answers in output.txt), child (starts a
// copy of itself that runs forever, prints its process id and signals the event
// "velmor-runner-probe-child"; "child stay" then waits too), look (lists the current folder).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

LONG WINAPI EndWithTheCode(EXCEPTION_POINTERS* info) {
  ::ExitProcess(info->ExceptionRecord->ExceptionCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "forever") == 0) {
    ::Sleep(INFINITE);
    return 0;
  }
  char what[32] = "";
  if (std::scanf("%31s", what) != 1) {
    std::printf("no input\n");
    return 0;
  }
  if (!std::strcmp(what, "sum")) {
    long long a = 0, b = 0;
    std::scanf("%lld %lld", &a, &b);
    std::printf("%lld\n", a + b);
  } else if (!std::strcmp(what, "echo")) {
    int c;
    while ((c = std::getchar()) != EOF) std::putchar(c);
  } else if (!std::strcmp(what, "loop")) {
    volatile unsigned long i = 0;
    for (;;) i = i + 1;
  } else if (!std::strcmp(what, "wait")) {
    int x = 0;
    if (std::scanf("%d", &x) != 1) ::Sleep(INFINITE);
  } else if (!std::strcmp(what, "crash")) {
    ::SetUnhandledExceptionFilter(EndWithTheCode);
    volatile int* p = nullptr;
    *p = 1;
  } else if (!std::strcmp(what, "exit3")) {
    return 3;
  } else if (!std::strcmp(what, "flood")) {
    static char block[1 << 16];
    std::memset(block, 'x', sizeof block);
    for (;;) std::fwrite(block, 1, sizeof block, stdout);
  } else if (!std::strcmp(what, "file")) {
    long long a = 0, b = 0;
    std::scanf("%lld %lld", &a, &b);
    FILE* out = std::fopen("output.txt", "w");
    std::fprintf(out, "%lld\n", a + b);
    std::fclose(out);
    std::printf("this goes to the console\n");
  } else if (!std::strcmp(what, "child")) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" forever";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
      return 5;
    }
    std::printf("%lu\n", static_cast<unsigned long>(info.dwProcessId));
    std::fflush(stdout);
    // Tells a waiting test that the child runs and its number is out.
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, L"Local\\velmor-runner-probe-child");
    if (started != nullptr) ::SetEvent(started);
    char more[32] = "";
    if (std::scanf("%31s", more) == 1 && !std::strcmp(more, "stay")) ::Sleep(INFINITE);
  } else if (!std::strcmp(what, "look")) {
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA("*", &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
          std::printf("%s\n", found.cFileName);
      } while (::FindNextFileA(find, &found));
      ::FindClose(find);
    }
  }
  return 0;
}
