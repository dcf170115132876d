// A stand-in for gcc, g++, strip, upx and the compiled program: records how it was called.
//
// Copied under the name it stands for. Each call appends a "start" record to the log named by
// VELMOR_STAND_IN_LOG and an "end" record when it finishes; fields are separated by tabs, which
// no Windows file name holds: kind, own name, own full path, current directory, then the
// arguments as CommandLineToArgvW splits the UTF-16 command line, all in UTF-8.
// While a file named <log>.hold-<own name> exists, the call stays running (a test releases it
// by deleting the file), so that a test can see what waits for what.
// gcc and g++ answer --version and "compile" by copying themselves to the -o name when every
// input file exists; strip and upx need their file to exist. Plain ASCII reaches the console only.
// When VELMOR_STAND_IN_ERROR is set, gcc and g++ print its value (in UTF-8) to standard error
// instead and fail, as a compiler does on an error in the program.
#include <windows.h>
// After windows.h, whose types it uses (a separate block keeps include sorting from moving it).
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring Env(const wchar_t* name) {
  const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), n));
  return value;
}

std::wstring OwnPath() {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::wstring CurrentDirectory() {
  std::wstring dir(::GetCurrentDirectoryW(0, nullptr), L'\0');
  dir.resize(::GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data()));
  return dir;
}

// The file name without its folder and without ".exe".
std::wstring OwnName(const std::wstring& path) {
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && ::lstrcmpiW(name.c_str() + name.size() - 4, L".exe") == 0) {
    name.resize(name.size() - 4);
  }
  return name;
}

bool Is(const std::wstring& name, const wchar_t* tool) {
  return ::lstrcmpiW(name.c_str(), tool) == 0;
}

bool Exists(const std::wstring& file) {
  const DWORD attrs = ::GetFileAttributesW(file.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// One record in one write, so that concurrent calls never interleave. A test reading the
// log at that moment may hold it briefly: retry then.
void Append(const std::wstring& log, const std::string& record) {
  if (log.empty()) return;
  for (int attempt = 0; attempt < 2000; ++attempt) {
    HANDLE h = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      ::WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
      ::CloseHandle(h);
      return;
    }
    ::Sleep(5);
  }
}

void Say(const std::string& line) {
  const std::string text = line + "\r\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

int Compiler(const std::wstring& self, const std::wstring& name,
             const std::vector<std::wstring>& args) {
  const std::wstring error = Env(L"VELMOR_STAND_IN_ERROR");
  if (!error.empty()) {
    const std::string text = Utf8(error) + "\r\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                &written, nullptr);
    return 1;
  }
  if (args.size() == 1 && args[0] == L"--version") {
    Say(Utf8(name) + " (stand-in) 12.2.0");
    return 0;
  }
  std::wstring output;
  bool inputs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == L"-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (!args[i].empty() && args[i][0] != L'-') {
      if (!Exists(args[i])) return 1;
      inputs = true;
    }
  }
  if (!inputs || output.empty()) return 1;
  return ::CopyFileW(self.c_str(), output.c_str(), FALSE) ? 0 : 1;
}

}  // namespace

int main() {
  const std::wstring self = OwnPath();
  const std::wstring name = OwnName(self);
  const std::wstring log = Env(L"VELMOR_STAND_IN_LOG");

  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  ::LocalFree(argv);

  std::string record = "start";
  for (const auto& field : {name, self, CurrentDirectory()})
    record.append("\t").append(Utf8(field));
  for (const auto& arg : args) record.append("\t").append(Utf8(arg));
  Append(log, record.append("\n"));

  const std::wstring hold = log + L".hold-" + name;
  while (!log.empty() && Exists(hold)) ::Sleep(5);

  int code = 0;
  if (Is(name, L"gcc") || Is(name, L"g++")) {
    code = Compiler(self, name, args);
  } else if (Is(name, L"strip") || Is(name, L"upx")) {
    code = args.size() == 1 && Exists(args[0]) ? 0 : 1;
  } else {
    Say("stand-in program");
  }
  std::string end = "end";
  end.append("\t").append(Utf8(name)).append("\t").append(std::to_string(code)).append("\n");
  Append(log, end);
  return code;
}
