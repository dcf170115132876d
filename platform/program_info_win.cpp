// The running program's path and its arguments on Windows, read as UTF-16 and given as UTF-8.
#include <windows.h>
// After windows.h, whose types it uses (a separate block keeps include sorting from moving it).
#include <shellapi.h>

#include <stdexcept>

#include "platform/program_info.h"
#include "platform/win_text.h"

namespace platform {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD len = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (len == 0) {
      throw std::runtime_error("Не удалось узнать, где лежит сама программа: " +
                               SystemErrorText(::GetLastError()));
    }
    // A full buffer may be a cut name: try a larger one.
    if (len < path.size()) {
      path.resize(len);
      return Utf8FromWide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace platform
