// A stand-in for gcc, g++, strip and upx: records its call; as a compiler it answers --version and
// writes the stand-in program under the name given after -o. While the file named by
// VELMOR_STANDIN_FAIL exists, a compiler instead reports an error at line 3, column 5 of its
// source on standard error and fails. While the file named by VELMOR_STANDIN_HANG exists, a
// compiler never ends: it starts a child that holds its output, appends both process ids to the
// file named by VELMOR_STANDIN_PIDS, and waits without end.
#include <windows.h>

#include <cstdio>
#include <string>

#include "call_log.h"

namespace {

std::wstring BaseName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool IsCompiler(const std::wstring& name) {
  return ::lstrcmpiW(name.c_str(), L"gcc.exe") == 0 || ::lstrcmpiW(name.c_str(), L"g++.exe") == 0;
}

void AppendPid(DWORD pid) {
  const wchar_t* file = _wgetenv(L"VELMOR_STANDIN_PIDS");
  if (file == nullptr) return;
  if (FILE* out = _wfopen(file, L"a")) {
    std::fprintf(out, "%lu\n", static_cast<unsigned long>(pid));
    std::fclose(out);
  }
}

// A compiler that hangs, with a child of its own that holds the output pipe.
[[noreturn]] void Hang(const std::wstring& self) {
  std::wstring line = L"\"" + self + L"\" --hang-child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &info)) {
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
  AppendPid(::GetCurrentProcessId());
  std::puts("compiling for ever");
  std::fflush(stdout);
  for (;;) ::Sleep(1000);
}

}  // namespace

int wmain() {
  const auto early = standin::Arguments();
  if (early.size() == 1 && early[0] == L"--hang-child") {
    AppendPid(::GetCurrentProcessId());
    for (;;) ::Sleep(1000);
  }
  if (!standin::RecordCall()) return 3;
  const std::wstring self = standin::ModulePath();
  if (!IsCompiler(BaseName(self))) return 0;

  const auto args = standin::Arguments();
  if (args.size() == 1 && args[0] == L"--version") {
    std::printf("%s (stand-in) 0.0\n", standin::Utf8(BaseName(self)).c_str());
    return 0;
  }
  const wchar_t* hang = _wgetenv(L"VELMOR_STANDIN_HANG");
  if (hang != nullptr && ::GetFileAttributesW(hang) != INVALID_FILE_ATTRIBUTES) Hang(self);
  const wchar_t* fail = _wgetenv(L"VELMOR_STANDIN_FAIL");
  if (fail != nullptr && ::GetFileAttributesW(fail) != INVALID_FILE_ATTRIBUTES) {
    for (const auto& arg : args) {
      if (arg.empty() || arg[0] == L'-') continue;
      std::fprintf(stderr, "%s:3:5: error: expected ';' before 'namespace'\n",
                   standin::Utf8(arg).c_str());
      break;
    }
    return 1;
  }
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != L"-o") continue;
    // The "compiled" program: standin_program.exe from the stand-in's own folder.
    const std::wstring program = FolderOf(self) + L"standin_program.exe";
    if (!::CopyFileW(program.c_str(), args[i + 1].c_str(), FALSE)) {
      std::fprintf(stderr, "standin: cannot write %s (error %lu)\n",
                   standin::Utf8(args[i + 1]).c_str(), ::GetLastError());
      return 1;
    }
    return 0;
  }
  std::fputs("standin: no -o NAME\n", stderr);
  return 1;
}
