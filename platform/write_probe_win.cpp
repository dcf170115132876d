// The write probe on Windows: a new file created in the folder and deleted when its handle closes.
#include <windows.h>

#include <random>

#include "platform/win_text.h"
#include "platform/write_probe.h"

namespace platform {
namespace {

// Checks an existing target by its attributes and by opening it for writing, then creates a probe
// in its folder; when no attributes can be read, the folder alone decides. FolderOf cuts at the
// last separator or drive colon, and the probe's name adds its own backslash.
std::wstring FolderOf(const std::wstring& name) {
  const auto cut = name.find_last_of(L"\\/:");
  if (cut == std::wstring::npos) return L".";
  // "C:a.txt" means the drive's current folder, so it gives "C:."; a bare "C:" plus the probe's
  // backslash would name the root, as is wanted for "C:\a.txt".
  if (name[cut] == L':') return name.substr(0, cut + 1) + L".";
  if (cut == 0) return name.substr(0, 1);
  return name.substr(0, cut);
}

bool FolderTakesNewFile(const std::wstring& folder) {
  std::random_device seed;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::wstring probe = folder + L"\\.velmor-probe-" +
                               std::to_wstring(::GetCurrentProcessId()) + L"-" +
                               std::to_wstring(seed());
    // CREATE_NEW never opens a file already there, so delete-on-close can remove only the probe
    // itself.
    const HANDLE handle =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                      nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

bool CanWriteFile(const std::string& name) {
  if (name.empty()) return false;
  const std::wstring wide = WideFromUtf8(name);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    // Sharing everything lets the open succeed beside other programs' handles, unless one of them
    // denies writing; OPEN_EXISTING leaves the contents alone.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
  }
  return FolderTakesNewFile(FolderOf(wide));
}

}  // namespace platform
