// File-system operations on Windows with UTF-16 names: whole-file read, safe replacing write,
// current directory.
#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <random>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/win_text.h"

namespace platform {
namespace {

[[noreturn]] void ThrowCreate(const std::string& name, DWORD err) {
  throw FileError(CreateFileMessage(name, SystemErrorText(err)));
}

[[noreturn]] void ThrowOpen(const std::string& name, DWORD err) {
  throw FileError(OpenFileMessage(name, SystemErrorText(err)));
}

// Closes a handle on every way out of a scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  bool Close() {
    const BOOL ok = ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE h_;
};

// Opens whatever a name finally refers to (links followed) just to look at it.
HANDLE OpenForAttributes(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file a symbolic link finally names, so that the link stays a link and its
// target gets the content; other names are returned unchanged.
std::wstring FollowLinks(const std::wstring& name) {
  const DWORD attrs = ::GetFileAttributesW(name.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return name;
  Handle h(OpenForAttributes(name));
  if (!h.valid()) return name;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD len =
        ::GetFinalPathNameByHandleW(h.get(), path.data(), static_cast<DWORD>(path.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (len == 0) return name;
    if (len < path.size()) {
      path.resize(len);
      return path;
    }
    path.resize(len + 1);
  }
}

std::wstring::size_type LastSeparator(const std::wstring& path) {
  return path.find_last_of(L"\\/:");
}

HANDLE CreateTemporary(const std::wstring& target, std::wstring& tempName) {
  const auto sep = LastSeparator(target);
  const std::wstring dir = sep == std::wstring::npos ? std::wstring() : target.substr(0, sep + 1);
  const std::wstring base = sep == std::wstring::npos ? target : target.substr(sep + 1);
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[16];
    ::wsprintfW(suffix, L"%08x", static_cast<unsigned>(rd()));
    tempName = dir + L"." + base + L"." + suffix + L".tmp";
    HANDLE h = ::CreateFileW(tempName.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(h, p, chunk, &written, nullptr)) return false;
    p += written;
    left -= written;
  }
  return true;
}

// Gives the new file what the old one had beyond its bytes: its attributes (hidden, archive...)
// and its access rights, explicit entries kept and inherited ones taken from the folder again.
// Best effort, as ReplaceFileW's merge: a file whose rights cannot be read is saved all the same.
void CopyAttributesAndRights(const std::wstring& from, DWORD attrs, HANDLE to) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (basic.FileAttributes != 0) {
    ::SetFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic);
  }
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (::GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (dacl && ::GetSecurityDescriptorControl(sd, &control, &revision)) {
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    ::SetSecurityInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
  }
  ::LocalFree(sd);
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  Handle h(OpenForAttributes(WideFromUtf8(name)));
  if (!h.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(h.get(), &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& name, std::uint64_t maxBytes) {
  if (name.empty()) ThrowOpen(name, ERROR_FILE_NOT_FOUND);
  // Others may read the file meanwhile; nobody may write it.
  Handle h(::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) ThrowOpen(name, ::GetLastError());
  // Consoles, pipes and devices are no files to edit; reading them may never end.
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
    throw FileError(OpenFileMessage(name, NotRegularReason()));
  }
  LARGE_INTEGER size{};
  std::string bytes;
  if (::GetFileSizeEx(h.get(), &size) && size.QuadPart > 0) {
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
      throw FileError(OpenFileMessage(name, TooLargeReason(maxBytes)));
    }
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr)) {
      ThrowOpen(name, ::GetLastError());
    }
    if (got == 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > maxBytes) throw FileError(OpenFileMessage(name, TooLargeReason(maxBytes)));
  }
  return bytes;
}

FileProbe ProbeFile(const std::string& name) {
  FileProbe probe;
  if (name.empty()) return probe;
  Handle h(OpenForAttributes(WideFromUtf8(name)));
  if (!h.valid()) return probe;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h.get(), &info)) {
    probe.kind = FileProbe::Kind::Other;
    return probe;
  }
  // FILETIME counts 100 ns steps from 1601.
  const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                              info.ftLastWriteTime.dwLowDateTime;
  probe.modified = static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    probe.kind = FileProbe::Kind::Directory;
  } else if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
    probe.kind = FileProbe::Kind::Other;
  } else {
    probe.kind = FileProbe::Kind::Regular;
    probe.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  }
  return probe;
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) ThrowCreate(name, ERROR_PATH_NOT_FOUND);
  const std::wstring target = FollowLinks(WideFromUtf8(name));

  const DWORD attrs = ::GetFileAttributesW(target.c_str());
  const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
  if (exists && (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    ThrowCreate(name, ERROR_ACCESS_DENIED);
  }
  if (exists) {
    // The swap below needs to delete the old file; when someone holds it without delete
    // sharing, fail before writing anything (Wine's ReplaceFileW would also leave a stray
    // "rf*.tmp" beside it).
    Handle probe(::CreateFileW(target.c_str(), DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) ThrowCreate(name, ::GetLastError());
  }

  std::wstring tempName;
  Handle h(CreateTemporary(target, tempName));
  if (!h.valid()) ThrowCreate(name, ::GetLastError());

  DWORD err = ERROR_SUCCESS;
  if (!WriteAll(h.get(), bytes) || !::FlushFileBuffers(h.get())) err = ::GetLastError();
  if (err == ERROR_SUCCESS && exists) CopyAttributesAndRights(target, attrs, h.get());
  if (!h.Close() && err == ERROR_SUCCESS) err = ::GetLastError();
  if (err == ERROR_SUCCESS) {
    // A replacing move swaps the content in with one rename: the name never goes missing, so a
    // program ended at any moment leaves the old file or the new one. (Wine's ReplaceFileW moves
    // the old file away first and the new one in after.) ReplaceFileW is the way left where the
    // move is refused, as for a file that another program holds open.
    if (!::MoveFileExW(tempName.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
        !(exists && ::ReplaceFileW(target.c_str(), tempName.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))) {
      err = ::GetLastError();
    }
  }
  if (err != ERROR_SUCCESS) {
    ::DeleteFileW(tempName.c_str());
    ThrowCreate(name, err);
  }
}

void RemoveStaleTemporaries(const std::string& name) {
  if (name.empty()) return;
  const std::wstring target = FollowLinks(WideFromUtf8(name));
  const auto sep = LastSeparator(target);
  const std::wstring dir = sep == std::wstring::npos ? std::wstring() : target.substr(0, sep + 1);
  const std::wstring base = sep == std::wstring::npos ? target : target.substr(sep + 1);
  const std::wstring prefix = L"." + base + L".";
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((dir + prefix + L"*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring entry = found.cFileName;
    if (entry.size() != prefix.size() + 12 || entry.compare(0, prefix.size(), prefix) != 0)
      continue;
    if (entry.substr(prefix.size(), 8).find_first_not_of(L"0123456789abcdef") != std::wstring::npos)
      continue;
    ::DeleteFileW((dir + entry).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

void RemoveFile(const std::string& name) {
  if (!::DeleteFileW(WideFromUtf8(name).c_str())) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) ThrowCreate(name, err);
  }
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((WideFromUtf8(dir) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(Utf8FromWide(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

void CreateFolders(const std::string& dir) {
  if (dir.empty()) return;
  const std::wstring wide = WideFromUtf8(dir);
  const DWORD attrs = ::GetFileAttributesW(wide.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return;
  const auto end = wide.find_last_not_of(L"\\/");
  const auto sep = end == std::wstring::npos ? std::wstring::npos : wide.find_last_of(L"\\/", end);
  if (sep != std::wstring::npos && sep > 0 && wide[sep - 1] != L':') {
    CreateFolders(Utf8FromWide(wide.substr(0, sep)));
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    ThrowCreate(dir, ::GetLastError());
  }
}

void SetCurrentDir(const std::string& dir) {
  if (dir.empty()) return;
  if (!::SetCurrentDirectoryW(WideFromUtf8(dir).c_str())) {
    throw InOutError("Не удалось перейти в папку «" + dir +
                     "»: " + SystemErrorText(::GetLastError()));
  }
}

std::string CurrentDir() {
  const DWORD len = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring path(len, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(len, path.data());
  if (got == 0 || got >= len) {
    throw InOutError("Не удалось узнать текущую папку: " + SystemErrorText(::GetLastError()));
  }
  path.resize(got);
  return Utf8FromWide(path);
}

std::string AbsolutePath(const std::string& name) {
  if (name.empty()) return name;
  const std::wstring wide = WideFromUtf8(name);
  const DWORD len = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (len == 0) return name;
  std::wstring full(len, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), len, full.data(), nullptr);
  if (got == 0 || got >= len) return name;
  full.resize(got);
  return Utf8FromWide(full);
}

}  // namespace platform
