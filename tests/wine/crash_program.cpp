// A pupil's program that ends in a chosen way:
// crash_program divide|null|recurse|abort|ctrlc|exit|plain-null|sleep|sum.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Deeper without end: n only grows, so the stack runs out first.
int Deep(int n) {
  if (n == 0) return 0;
  volatile char pad[4096];
  pad[0] = static_cast<char>(n);
  return Deep(n + 1) + pad[0];
}

// Ends the process with the exception's code, as Windows does once its crash report is closed
// (Wine would start its debugger instead).
LONG WINAPI EndWithTheCode(EXCEPTION_POINTERS* info) {
  ::ExitProcess(info->ExceptionRecord->ExceptionCode);
}

}  // namespace

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "exit";
  // "plain-null" crashes as a pupil's program does, with no handler of its own: whoever started
  // it must keep the system's crash report away.
  if (std::strcmp(how, "sleep") == 0) {  // runs until ended from outside
    ::Sleep(120000);
    return 0;
  }
  if (std::strcmp(how, "sum") == 0) {
    // Its standard input echoed, bytes unchanged, then the sum of the numbers in it after
    // "Сумма" in CP866; reads until end of file.
    std::string input;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
      input.append(buffer, got);
    }
    long sum = 0;
    long number = 0;
    for (const char c : input + " ") {
      if (c >= '0' && c <= '9') {
        number = number * 10 + (c - '0');
      } else {
        sum += number;
        number = 0;
      }
    }
    const std::string text = input + "\x91\xE3\xAC\xAC\xA0 " + std::to_string(sum) + "\r\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                &written, nullptr);
    return 0;
  }
  if (std::strcmp(how, "plain-null") == 0) {
    volatile int* p = nullptr;
    *p = 1;
    return 0;
  }
  ::SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
  ::SetUnhandledExceptionFilter(EndWithTheCode);
  if (std::strcmp(how, "divide") == 0) {
    volatile int zero = 0;
    return 10 / zero;
  }
  if (std::strcmp(how, "null") == 0) {
    volatile int* p = nullptr;
    *p = 1;
    return 0;
  }
  if (std::strcmp(how, "recurse") == 0) return Deep(1);
  if (std::strcmp(how, "abort") == 0) std::abort();
  if (std::strcmp(how, "ctrlc") == 0) {
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::Sleep(10000);
    return 0;
  }
  // "Привет" in CP866, as a program compiled from a CP866 source prints it; then code 42.
  // Written as bytes, so that the console's code page decodes them (Wine's C runtime would
  // widen them itself in its "C" locale).
  const char text[] = "\x8F\xE0\xA8\xA2\xA5\xE2\r\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, sizeof text - 1, &written, nullptr);
  return 42;
}
