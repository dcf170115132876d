// Running a tool with its output captured on Windows: CreateProcessW, one pipe for both streams, no
// window.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/captured_process.h"
#include "platform/win_process.h"
#include "platform/win_text.h"

namespace platform {
namespace {

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
  }
};

std::string SystemMessage(DWORD error) { return SystemErrorText(error); }

}  // namespace

std::string ToolSearchPath() {
  const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  const DWORD written = ::GetEnvironmentVariableW(L"PATH", path.data(), size);
  path.resize(written);
  return Utf8FromWide(path);
}

void PutFirstOnSearchPath(const std::string& folder) {
  const std::wstring path =
      WideFromUtf8(SearchPathWithFirst(ToolSearchPath(), folder, PathStyle::Windows));
  ::SetEnvironmentVariableW(L"PATH", path.c_str());
}

int RunCaptured(const Command& command, const std::function<void(std::string_view)>& output,
                const StopFlag* stop) {
  if (command.text.empty()) throw ToolStartError("Пустая командная строка");
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  Handle readEnd, writeEnd;
  if (!::CreatePipe(&readEnd.h, &writeEnd.h, &inherit, 0)) {
    throw ToolStartError("Не удалось создать канал: " + SystemMessage(::GetLastError()));
  }
  // Only the child's end is inherited.
  ::SetHandleInformation(readEnd.h, HANDLE_FLAG_INHERIT, 0);
  Handle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.h;
  startup.hStdOutput = writeEnd.h;
  startup.hStdError = writeEnd.h;
  std::wstring line = WideFromUtf8(command.text);
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');  // CreateProcessW may write into the line
  PROCESS_INFORMATION info{};
  ProcessJob job;
  {
    // A crashing tool is told in the panel, never by a system dialog that stops the build.
    QuietChildErrorMode quiet;
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
      throw ToolStartError(SystemMessage(::GetLastError()));
    }
  }
  Handle process(info.hProcess);
  job.AdoptAndResume(info.hProcess, info.hThread);
  ::CloseHandle(info.hThread);
  // Without our copy of the write end the pipe ends when the tool (and whatever
  // it started with the handle) has closed it.
  writeEnd.Close();
  input.Close();

  // One pipe for both streams, read while the tool runs: it never blocks on a
  // full pipe. Once the tool has ended, reading goes on only while output still
  // comes: what the tool left running may hold the pipe open.
  using Clock = std::chrono::steady_clock;
  bool ended = false;
  Clock::time_point endedAt, lastOutput = Clock::now();
  bool pipeOpen = true;
  char chunk[16384];
  while (true) {
    if (stop != nullptr && stop->Requested() && !ended) {
      job.Terminate(1);
      ::WaitForSingleObject(process.h, INFINITE);
      throw ToolStoppedError("Сборка остановлена");
    }
    if (!ended && ::WaitForSingleObject(process.h, 0) == WAIT_OBJECT_0) {
      ended = true;
      endedAt = Clock::now();
    }
    if (ended) {
      if (!pipeOpen) break;
      const auto now = Clock::now();
      const auto quietSince = lastOutput > endedAt ? lastOutput : endedAt;
      if (now - quietSince > std::chrono::milliseconds(kDrainQuietMs) ||
          now - endedAt > std::chrono::milliseconds(kDrainLimitMs)) {
        break;
      }
    }
    DWORD available = 0;
    if (pipeOpen && !::PeekNamedPipe(readEnd.h, nullptr, 0, nullptr, &available, nullptr)) {
      pipeOpen = false;  // every writer has closed it
      continue;
    }
    if (available == 0) {
      if (ended) {
        ::Sleep(10);
      } else {
        ::WaitForSingleObject(process.h, 5);
      }
      continue;
    }
    DWORD read = 0;
    const DWORD want = available < sizeof chunk ? available : static_cast<DWORD>(sizeof chunk);
    if (!::ReadFile(readEnd.h, chunk, want, &read, nullptr)) {
      pipeOpen = false;
      continue;
    }
    if (read != 0) {
      lastOutput = Clock::now();
      if (output) output(std::string_view(chunk, read));
    }
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.h, &code);
  return static_cast<int>(code);
}

}  // namespace platform
