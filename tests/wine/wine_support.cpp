// Helpers of the Windows-only tests: plain Win32 with UTF-16 names, apart from the code under test.
#include "tests/wine/wine_support.h"

#include <windows.h>

#include <stdexcept>

#include "platform/program_info.h"
#include "platform/win_text.h"

namespace winetest {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

namespace {

// Reads the thread's last error, so call it before another Win32 call can overwrite that value.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + platform::SystemErrorText(::GetLastError()));
}

// Empty parts are kept: "a\n" split at '\n' gives "a" and "", and an empty text gives one empty
// part. For the last part, at is npos and substr clamps the count to the end.
std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::string::size_type from = 0;
  for (;;) {
    const auto at = text.find(delimiter, from);
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// The whole file, read while the stand-ins may be appending to it.
std::string ReadShared(const std::string& path) {
  HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A log that cannot be opened reads as empty, which covers the time before the first record and
  // after Clear.
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(h);
  return bytes;
}

}  // namespace

std::optional<std::string> GetEnv(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  // The sizing call counts the terminating null and the second call does not, so "V:" gives 3 and
  // then 2, and resize drops the null. Zero means the variable is not set.
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  value.resize(::GetEnvironmentVariableW(wide.c_str(), value.data(), n));
  return Utf8FromWide(value);
}

// The old value is taken in the initializer list, before the body overwrites it.
ScopedEnv::ScopedEnv(const std::string& name, const std::string& value)
    : name_(name), old_(GetEnv(name)) {
  ::SetEnvironmentVariableW(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}

// A null value deletes the variable, so one that did not exist before is removed again, not left
// empty. Overlapping scopes of the same name must end in reverse order.
ScopedEnv::~ScopedEnv() {
  ::SetEnvironmentVariableW(WideFromUtf8(name_).c_str(),
                            old_ ? WideFromUtf8(*old_).c_str() : nullptr);
}

std::string HelperPath(const std::string& fileName) {
  const std::string self = platform::ExecutablePath();
  return self.substr(0, self.find_last_of("\\/") + 1) + fileName;
}

void CopyFileTo(const std::string& from, const std::string& to) {
  if (!::CopyFileW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), FALSE)) {
    Fail("cannot copy " + from + " to " + to);
  }
}

// Also throws when the folder already exists, and the parent folder must be there.
void MakeFolder(const std::string& path) {
  if (!::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) Fail("cannot create " + path);
}

std::optional<std::string> ScratchDrive() {
  const auto drive = GetEnv("VELMOR_TEST_DRIVE");
  if (!drive || drive->size() != 2 || (*drive)[1] != ':') return std::nullopt;
  // GetDriveTypeW wants the root with its trailing backslash, so "V:" becomes "V:\".
  const std::wstring root = WideFromUtf8(*drive + "\\");
  if (::GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) return std::nullopt;
  return drive;
}

unsigned long RunAndWait(const std::string& commandLine) {
  // CreateProcessW may modify the command line, so it needs a writable buffer of its own.
  std::wstring line = WideFromUtf8(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    Fail("cannot start " + commandLine);
  }
  ::WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return code;
}

std::string FullPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  std::wstring full(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(
      ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return Utf8FromWide(full);
}

void PrintTo(const ToolCall& call, std::ostream* out) {
  *out << "{" << call.tool << " at " << call.path << " in " << call.dir << ":";
  for (const auto& arg : call.args) *out << " [" << arg << "]";
  *out << "}";
}

// env_ is built from path_, because path has been moved from by then. This relies on path_ being
// declared before env_ in the class.
ToolLog::ToolLog(std::string path) : path_(std::move(path)), env_("VELMOR_STAND_IN_LOG", path_) {}

std::vector<std::vector<std::string>> ToolLog::Records() const {
  std::vector<std::vector<std::string>> records;
  for (const auto& line : Split(ReadShared(path_), '\n')) {
    // The newline that ends the last record leaves an empty part, dropped here. Every record
    // therefore has at least one field, and callers may read r[0] unchecked.
    if (!line.empty()) records.push_back(Split(line, '\t'));
  }
  return records;
}

std::vector<std::string> ToolLog::Events() const {
  std::vector<std::string> events;
  for (const auto& r : Records()) {
    std::string event;
    if (r[0] == "start" && r.size() >= 4) event = "start " + r[1];
    if (r[0] == "end" && r.size() == 3) event = "end " + r[1] + " " + r[2];
    // A malformed record stays visible in the list, so a comparison of events fails instead of
    // passing over it.
    events.push_back(event.empty() ? "broken record" : event);
  }
  return events;
}

std::vector<ToolCall> ToolLog::Calls() const {
  std::vector<ToolCall> calls;
  for (const auto& r : Records()) {
    if (r[0] != "start" || r.size() < 4) continue;
    // The first four fields are kind, name, path and directory; a record of exactly four gives an
    // empty argument list.
    calls.push_back({r[1], FullPath(r[2]), r[3], std::vector<std::string>(r.begin() + 4, r.end())});
  }
  return calls;
}

bool ToolLog::Running(const std::string& tool) const {
  int running = 0;
  for (const auto& r : Records()) {
    // Starts minus ends: two starts and one end leave 1, so the tool still counts as running.
    if (r.size() >= 2 && r[1] == tool) running += r[0] == "start" ? 1 : -1;
  }
  return running > 0;
}

void ToolLog::Clear() const { ::DeleteFileW(WideFromUtf8(path_).c_str()); }

// Hold before starting the tool, which looks for this file right after recording its start. Only
// the file's existence matters, so the handle is closed at once.
void ToolLog::Hold(const std::string& tool) const {
  HANDLE h = ::CreateFileW(WideFromUtf8(path_ + ".hold-" + tool).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail("cannot hold " + tool);
  ::CloseHandle(h);
}

void ToolLog::Release(const std::string& tool) const {
  ::DeleteFileW(WideFromUtf8(path_ + ".hold-" + tool).c_str());
}

// Tells whether the hold file exists, not whether the tool has started; Running answers that.
bool ToolLog::Held(const std::string& tool) const {
  return ::GetFileAttributesW(WideFromUtf8(path_ + ".hold-" + tool).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

}  // namespace winetest
