// Appending one line per call to the stand-ins' shared log, safe against a second writer.
#include "call_log.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace standin {

// Turns one run of a program into one UTF-8 line in a log that several processes share. RecordCall
// gathers the program path, current directory and arguments as wide strings, converts them with
// Utf8 and appends the line in a single write. The processes take turns through the sharing mode
// of the open file alone.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The first call only measures. With an explicit length no terminator is counted, so the string
  // gets exactly the converted bytes.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}

std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr) return args;
  // Starts at 1 to leave out the program's name.
  for (int i = 1; i < count; ++i) args.emplace_back(list[i]);
  ::LocalFree(list);
  return args;
}

std::wstring CurrentDirectory() {
  // The size asked for includes the terminator, the length returned later does not: 6 and then 5
  // for "C:\ab".
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, dir.data());
  dir.resize(length);
  return dir;
}

bool RecordCall() {
  wchar_t logName[32768];
  const DWORD nameLength = ::GetEnvironmentVariableW(L"VELMOR_STANDIN_LOG", logName, 32768);
  // Zero covers an unset variable; a value too long for the buffer returns the size it needs,
  // which is at least 32768.
  if (nameLength == 0 || nameLength >= 32768) {
    std::fputs("standin: VELMOR_STANDIN_LOG is not set\n", stderr);
    return false;
  }
  std::string line = Utf8(ModulePath()) + " cwd=[" + Utf8(CurrentDirectory()) + "] args=";
  bool first = true;
  // Brackets keep the bounds visible: "-o" and "a b.exe" become [-o] [a b.exe], and an empty
  // argument becomes [].
  for (const std::wstring& arg : Arguments()) {
    if (!first) line += ' ';
    line += '[';
    line += Utf8(arg);
    line += ']';
    first = false;
  }
  line += "\r\n";

  // Two stand-ins may overlap (strip is not waited for): wait for the other to let go of the
  // file, but not forever.
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 500 tries with 10 ms pauses, about five seconds; an error other than a sharing violation
  // ends the loop at once.
  for (int attempt = 0; attempt < 500; ++attempt) {
    // Sharing for reading only makes a second writer's open fail while this handle lives. Append
    // access puts the data at the end of the file.
    file = ::CreateFileW(logName, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION) break;
    ::Sleep(10);
  }
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "standin: cannot open the log (error %lu)\n", ::GetLastError());
    return false;
  }
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
  return ok && written == line.size();
}

}  // namespace standin
