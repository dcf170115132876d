// The child process on Windows: CreateProcessW with a new console, the command line as it stands.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/errors.h"

namespace platform {
namespace {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : Narrow(text);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class ConsoleProcess : public ChildProcess {
 public:
  explicit ConsoleProcess(std::string programDir) : programDir_(std::move(programDir)) {}
  ~ConsoleProcess() override { Forget(); }

  void SetCommandLine(const Command& command) override { command_ = command; }

  // The line goes to CreateProcess unchanged: it finds the program by its own
  // search (the current directory among the first places) and hands a .bat to
  // the command interpreter. No working directory is given, so the child
  // inherits the editor's.
  void Execute() override {
    if (command_.text.empty()) throw ProcessError("Пустая командная строка");
    HANDLE ended = nullptr;
    std::wstring line = HeldLine(ended);
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');  // CreateProcessW may write into the line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                          nullptr, nullptr, &startup, &info)) {
      const DWORD error = ::GetLastError();
      if (ended != nullptr) ::CloseHandle(ended);
      throw ProcessError("Не удалось запустить \"" + command_.text + "\": " + SystemMessage(error));
    }
    ::CloseHandle(info.hThread);
    Forget();
    process_ = info.hProcess;
    ended_ = ended;
  }

  // A held command ends for the wait when the runner reports the program's end
  // (or the runner itself ends), not when its console is closed.
  void WaitOnExit(const std::function<void()>& idle) override {
    if (process_ == nullptr) return;
    const HANDLE handles[2] = {process_, ended_};
    const DWORD count = ended_ != nullptr ? 2 : 1;
    while (::WaitForMultipleObjects(count, handles, FALSE, 20) == WAIT_TIMEOUT) {
      if (idle) idle();
    }
  }

 private:
  // The command line to start: for a held command, the console runner beside the
  // program with the command's own line after "-- ", and `ended` the event it sets
  // when the program has ended; the plain line when the runner is missing.
  std::wstring HeldLine(HANDLE& ended) {
    const std::wstring plain = Widen(command_.text);
    if (!command_.hold || programDir_.empty()) return plain;
    const std::wstring runner = Widen(programDir_ + "velmor-console.exe");
    if (!FileExists(runner)) return plain;
    static unsigned counter = 0;
    const std::wstring name = L"Local\\velmor-run-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++counter);
    ended = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (ended == nullptr) return plain;
    return L"\"" + runner + L"\" --ended " + name + L" -- " + plain;
  }

  void Forget() {
    if (process_ != nullptr) ::CloseHandle(process_);
    if (ended_ != nullptr) ::CloseHandle(ended_);
    process_ = nullptr;
    ended_ = nullptr;
  }

  std::string programDir_;
  Command command_;
  HANDLE process_ = nullptr;
  HANDLE ended_ = nullptr;
};

}  // namespace

std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir) {
  return std::make_unique<ConsoleProcess>(programDir);
}

}  // namespace platform
