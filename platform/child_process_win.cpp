// The child process on Windows: CreateProcessW with a new console, the command line as it stands.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/win_process.h"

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

// One start: the process (the runner, or the command itself), the runner's
// event for the program's end, and the job that holds the whole tree.
struct Launch {
  HANDLE process = nullptr;
  HANDLE ended = nullptr;
  std::unique_ptr<ProcessJob> job;
  Launch() = default;
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;
  ~Launch() {
    if (process != nullptr) ::CloseHandle(process);
    if (ended != nullptr) ::CloseHandle(ended);
  }
  // The command has ended: the runner said so, or the process itself has.
  bool Done() const {
    if (ended != nullptr && ::WaitForSingleObject(ended, 0) == WAIT_OBJECT_0) return true;
    return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  }
};

class ConsoleProcess : public ChildProcess {
 public:
  explicit ConsoleProcess(std::string programDir) : programDir_(std::move(programDir)) {}

  void SetCommandLine(const Command& command) override { command_ = command; }

  // The line goes to CreateProcess unchanged: it finds the program by its own
  // search (the current directory among the first places) and hands a .bat to
  // the command interpreter. No working directory is given, so the child
  // inherits the editor's.
  void Execute() override {
    Prune();
    if (command_.text.empty()) throw ProcessError("Пустая командная строка");
    HANDLE ended = nullptr;
    std::wstring line = HeldLine(ended);
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');  // CreateProcessW may write into the line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    BOOL started = FALSE;
    DWORD error = 0;
    {
      // A crash is told by the runner's line, never by a system dialog first.
      QuietChildErrorMode quiet;
      started = ::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE,
                                 CREATE_NEW_CONSOLE | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                                 &info);
      error = ::GetLastError();
    }
    if (!started) {
      if (ended != nullptr) ::CloseHandle(ended);
      throw ProcessError("Не удалось запустить \"" + command_.text + "\": " + SystemMessage(error));
    }
    auto launch = std::make_unique<Launch>();
    launch->process = info.hProcess;
    launch->ended = ended;
    launch->job = std::make_unique<ProcessJob>();
    launch->job->AdoptAndResume(info.hProcess, info.hThread);
    ::CloseHandle(info.hThread);
    current_ = launch.get();
    launches_.push_back(std::move(launch));
  }

  // A held command ends for the wait when the runner reports the program's end
  // (or the runner itself ends), not when its console is closed.
  void WaitOnExit(const std::function<void()>& idle) override {
    if (current_ == nullptr) return;
    const HANDLE handles[2] = {current_->process, current_->ended};
    const DWORD count = current_->ended != nullptr ? 2 : 1;
    while (::WaitForMultipleObjects(count, handles, FALSE, 20) == WAIT_TIMEOUT) {
      if (idle) idle();
    }
  }

  bool AnyRunning() override {
    Prune();
    for (const auto& launch : launches_) {
      if (!launch->Done()) return true;
    }
    return false;
  }

  // Ends each job whose command still runs: the runner, the program and what it
  // started go together, and the console closes with them.
  void StopAll() override {
    for (const auto& launch : launches_) {
      if (!launch->Done()) launch->job->Terminate(1);
    }
  }

 private:
  // The command line to start: for a held command or one with an input file, the
  // console runner beside the program with the command's own line after "-- ", and
  // `ended` the event it sets when the program has ended. A held command without
  // the runner runs as the plain line; one with an input file cannot.
  std::wstring HeldLine(HANDLE& ended) {
    const std::wstring plain = Widen(command_.text);
    const bool withInput = !command_.input.empty();
    if (!command_.hold && !withInput) return plain;
    const std::wstring runner =
        programDir_.empty() ? std::wstring() : Widen(programDir_ + "velmor-console.exe");
    if (runner.empty() || !FileExists(runner)) {
      if (!withInput) return plain;
      throw ConsoleUnavailableError("Не найдена программа запуска консоли: \"" + programDir_ +
                                    "velmor-console.exe\"");
    }
    // A quote cannot be part of a Windows file name; the name goes inside quotes as it stands.
    if (command_.input.find('"') != std::string::npos) {
      throw ProcessError("Недопустимое имя файла ввода: \"" + command_.input + "\"");
    }
    static unsigned counter = 0;
    const std::wstring name = L"Local\\velmor-run-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++counter);
    ended = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (ended == nullptr && !withInput) return plain;
    std::wstring line = L"\"" + runner + L"\"";
    if (ended != nullptr) line += L" --ended " + name;
    if (withInput) line += L" --input \"" + Widen(command_.input) + L"\"";
    return line + L" -- " + plain;
  }

  // Forgets the starts whose process has ended, except the one a wait refers to.
  void Prune() {
    std::erase_if(launches_, [this](const std::unique_ptr<Launch>& launch) {
      return launch.get() != current_ && ::WaitForSingleObject(launch->process, 0) == WAIT_OBJECT_0;
    });
  }

  std::string programDir_;
  Command command_;
  std::vector<std::unique_ptr<Launch>> launches_;
  Launch* current_ = nullptr;
};

}  // namespace

std::unique_ptr<ChildProcess> MakeConsoleProcess(const std::string& programDir) {
  return std::make_unique<ConsoleProcess>(programDir);
}

}  // namespace platform
