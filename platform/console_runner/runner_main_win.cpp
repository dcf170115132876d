// velmor-console.exe [--ended EVENT] [--input "FILE"] -- COMMAND LINE: runs the program in this
// console, then tells how it ended and waits for a key.
//
// The program gets what it would get if started directly in this console: the
// command line after "-- " unchanged, the current directory, the console with
// its code page, and the console's standard handles; with --input, the file as
// its standard input instead of the keyboard (its bytes unchanged).
#include <windows.h>

#include <chrono>
#include <iterator>
#include <string>

#include "platform/exit_report.h"
#include "platform/win_process.h"
#include "platform/win_text.h"

namespace {

struct Options {
  std::wstring ended;    // an event of the editor's, set once the program has ended
  std::wstring input;    // a file for the program's standard input
  std::wstring program;  // the program's command line
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The rest of the line after the runner's own name and options.
bool Parse(const wchar_t* line, Options& options) {
  std::wstring_view rest(line);
  // The program's own name, quoted or not, by the rule Windows applies to argv[0].
  if (!rest.empty() && rest.front() == L'"') {
    const auto close = rest.find(L'"', 1);
    rest.remove_prefix(close == std::wstring_view::npos ? rest.size() : close + 1);
  } else {
    while (!rest.empty() && !IsBlank(rest.front())) rest.remove_prefix(1);
  }
  // A word, or a quoted one (a file name with blanks: quotes never occur in one, so there are no
  // escapes).
  auto nextWord = [&rest] {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == L'"') {
      const auto close = rest.find(L'"', 1);
      const std::size_t end = close == std::wstring_view::npos ? rest.size() : close;
      std::wstring word(rest.substr(1, end - 1));
      rest.remove_prefix(close == std::wstring_view::npos ? rest.size() : close + 1);
      return word;
    }
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::wstring word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
  };
  while (true) {
    const std::wstring word = nextWord();
    if (word == L"--") break;
    if (word == L"--ended") {
      options.ended = nextWord();
    } else if (word == L"--input") {
      options.input = nextWord();
      if (options.input.empty()) return false;
    } else {
      return false;
    }
  }
  if (!rest.empty()) rest.remove_prefix(1);  // the one blank after "--"
  options.program.assign(rest);
  return !options.program.empty();
}

void Write(HANDLE out, const std::string& utf8) {
  const std::wstring text = platform::WideFromUtf8(utf8);
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(out, &mode)) {
    ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  // Redirected: the console's code page, as the program's own text would be.
  const UINT cp = ::GetConsoleOutputCP() != 0 ? ::GetConsoleOutputCP() : CP_OEMCP;
  const int n = ::WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
  ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool AtLineStart(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return !::GetConsoleScreenBufferInfo(out, &info) || info.dwCursorPosition.X == 0;
}

bool IsModifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_LWIN || key == VK_RWIN || key == VK_NUMLOCK || key == VK_SCROLL;
}

// One key: Ctrl+C included, typed-ahead keys not.
void WaitForKey() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(in, &mode)) {
    char byte;
    DWORD got = 0;
    ::ReadFile(in, &byte, 1, &got, nullptr);
    return;
  }
  ::SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                  ENABLE_ECHO_INPUT));
  ::FlushConsoleInputBuffer(in);
  while (true) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!::ReadConsoleInputW(in, &record, 1, &got)) break;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  ::SetConsoleMode(in, mode);
}

// Follows the program as its debugger, only to learn of a crash before the system does: the
// system's crash report (Wine: its debugger's dialog and dump) would come first otherwise, and
// hold the program until closed. Every exception goes to the program's own handlers first; one
// that none handles ends the program with its code, as Windows does once its report is closed.
// Returns once the program has ended.
void FollowUntilEnd(HANDLE process) {
  bool loaderBreakpointSeen = false;
  DEBUG_EVENT event{};
  while (::WaitForDebugEvent(&event, INFINITE)) {
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case EXCEPTION_DEBUG_EVENT: {
        const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
        if (event.u.Exception.dwFirstChance == 0) {
          ::TerminateProcess(process, record.ExceptionCode);
        } else if (!loaderBreakpointSeen && record.ExceptionCode == EXCEPTION_BREAKPOINT) {
          loaderBreakpointSeen = true;  // raised by the loader for a debugger: ours
        } else {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      }
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) {
          ::CloseHandle(event.u.CreateProcessInfo.hFile);
        }
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) ::CloseHandle(event.u.LoadDll.hFile);
        break;
      default:
        break;
    }
    const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
    ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (ended) break;
  }
  ::WaitForSingleObject(process, INFINITE);
}

void SignalEnded(const std::wstring& name) {
  if (name.empty()) return;
  if (HANDLE ended = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
    ::SetEvent(ended);
    ::CloseHandle(ended);
  }
}

// The program's input file, opened for it to inherit. Others may read, write or remove it meanwhile
// (the editor removes it at its next run).
HANDLE OpenInput(const std::wstring& name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(name.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A standard handle made inheritable, so that the program gets it along with the input file. A
// console handle of older systems cannot be changed and is inherited anyway.
HANDLE Inheritable(HANDLE handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

// Ctrl+C and Ctrl+Break are the program's: the runner stays to report how it ended.
BOOL WINAPI KeepRunning(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

}  // namespace

int wmain() {
  Options options;
  if (!Parse(::GetCommandLineW(), options)) {
    Write(::GetStdHandle(STD_ERROR_HANDLE),
          "usage: velmor-console.exe [--ended EVENT] [--input \"FILE\"] -- COMMAND LINE\r\n");
    return 2;
  }
  // A handler, not the "ignore" flag, which the program would inherit.
  ::SetConsoleCtrlHandler(KeepRunning, TRUE);
  // Inherited by the program: a crash is told by the line below, never first by a system dialog.
  ::SetErrorMode(platform::kQuietErrorMode);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);

  std::wstring line = options.program;  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // What failed and the system's reason; the editor is told, and the window waits for the pupil
  // to read it.
  const auto NotStarted = [&](const std::string& what, DWORD error) {
    Write(out, what + ": " + platform::SystemErrorText(error) + "\r\n");
    SignalEnded(options.ended);
    WaitForKey();
    return 127;
  };
  HANDLE input = INVALID_HANDLE_VALUE;
  if (!options.input.empty()) {
    input = OpenInput(options.input);
    if (input == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return NotStarted("Не удалось открыть файл ввода " + platform::Utf8FromWide(options.input),
                        error);
    }
    // The file instead of the keyboard; output and errors stay this console's.
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = Inheritable(out);
    startup.hStdError = Inheritable(::GetStdHandle(STD_ERROR_HANDLE));
  }
  PROCESS_INFORMATION info{};
  const auto started = std::chrono::steady_clock::now();
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS,
                        nullptr, nullptr, &startup, &info)) {
    const DWORD error = ::GetLastError();
    return NotStarted("Не удалось запустить " + platform::Utf8FromWide(options.program), error);
  }
  ::CloseHandle(info.hThread);
  if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);  // the program has its own
  // The window is titled with the program, as when the program has the console to itself.
  wchar_t image[MAX_PATH * 4];
  DWORD size = static_cast<DWORD>(std::size(image));
  if (::QueryFullProcessImageNameW(info.hProcess, 0, image, &size)) ::SetConsoleTitleW(image);
  FollowUntilEnd(info.hProcess);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hProcess);

  // Whoever waits for the program stops waiting now, not when the window closes.
  SignalEnded(options.ended);
  const platform::ProgramEnd end{platform::ProgramEnd::Kind::Exited, code};
  Write(out, (AtLineStart(out) ? "" : "\r\n") + platform::HoldLine(end, seconds, true));
  WaitForKey();
  Write(out, "\r\n");
  return static_cast<int>(code);
}
