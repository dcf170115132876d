// Running a tool with its output captured on Windows: CreateProcessW, one pipe for both streams, no
// window.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/captured_process.h"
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

int RunCaptured(const Command& command, const std::function<void(std::string_view)>& output) {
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
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info)) {
    throw ToolStartError(SystemMessage(::GetLastError()));
  }
  Handle process(info.hProcess);
  ::CloseHandle(info.hThread);
  // Without our copy of the write end the read below ends when the tool (and
  // whatever it started with the handle) has closed it.
  writeEnd.Close();
  input.Close();

  // One pipe for both streams, read to its end before the wait: the tool never
  // blocks on a full pipe while this side waits for it.
  char chunk[16384];
  DWORD read = 0;
  while (::ReadFile(readEnd.h, chunk, sizeof chunk, &read, nullptr)) {
    if (read != 0 && output) output(std::string_view(chunk, read));
  }
  ::WaitForSingleObject(process.h, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.h, &code);
  return static_cast<int>(code);
}

}  // namespace platform
