// File-system operations on POSIX: whole-file read, safe replacing write, current directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/errno_text.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

std::string Reason(int err) { return ErrnoText(err); }

[[noreturn]] void ThrowCreate(const std::string& name, int err) {
  throw FileError(CreateFileMessage(name, Reason(err)));
}

// Closes a descriptor on every way out of a scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a delayed write may only show here.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a name finally refers to, following a chain of symbolic links (also a
// dangling one, whose target is then created), so a link stays a link.
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t len = ::readlink(path.c_str(), target.data(), target.size());
    if (len < 0 || static_cast<std::size_t>(len) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(len));
    path = target.starts_with('/') ? target : DirOf(path) + "/" + target;
  }
  return path;  // a loop: the calls below report it
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary name beside `target`: "." + up to 64 bytes of its name + "." + 8 hex digits +
// ".tmp".
std::string TemporaryPrefix(const std::string& target) {
  const auto slash = target.rfind('/');
  // Part of the name only, so that a name near the length limit still leaves room.
  return "." + target.substr(slash == std::string::npos ? 0 : slash + 1, 64) + ".";
}

// Creates a new file beside `target` with a name no one else uses; returns its descriptor.
int CreateTemporary(const std::string& target, std::string& tempName) {
  const std::string dir = DirOf(target);
  const std::string prefix = TemporaryPrefix(target);
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
    tempName = dir + "/" + prefix + suffix + ".tmp";
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& name, std::uint64_t maxBytes) {
  const auto fail = [&](const std::string& reason) -> std::string {
    throw FileError(OpenFileMessage(name, reason));
  };
  if (name.empty()) return fail(Reason(ENOENT));
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for ever.
  Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(Reason(errno));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return fail(Reason(errno));
  if (S_ISDIR(st.st_mode)) return fail(Reason(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(NotRegularReason());
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(TooLargeReason(maxBytes));

  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Reason(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Files of /proc and the like claim no size; the limit holds for them too.
    if (bytes.size() > maxBytes) return fail(TooLargeReason(maxBytes));
  }
  return bytes;
}

FileProbe ProbeFile(const std::string& name) {
  FileProbe probe;
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return probe;
  probe.modified = static_cast<std::int64_t>(st.st_mtime);
  if (S_ISREG(st.st_mode)) {
    probe.kind = FileProbe::Kind::Regular;
    probe.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    probe.kind = S_ISDIR(st.st_mode) ? FileProbe::Kind::Directory : FileProbe::Kind::Other;
  }
  return probe;
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) ThrowCreate(name, ENOENT);
  const std::string target = FollowLinks(name);

  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) ThrowCreate(name, EISDIR);
    if (!S_ISREG(old.st_mode)) ThrowCreate(name, EINVAL);
    // Renaming would replace even a file its user may not write; refuse as a plain write would.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowCreate(name, errno);
  } else if (errno != ENOENT) {
    ThrowCreate(name, errno);
  }

  std::string tempName;
  Fd fd(CreateTemporary(target, tempName));
  if (fd.get() < 0) ThrowCreate(name, errno);

  int err = 0;
  if (exists) {
    // Best effort for the owner (only a privileged user may give a file away); the mode must hold.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) err = errno;
  }
  if (err == 0 && !WriteAll(fd.get(), bytes)) err = errno;
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0 && fd.Close() != 0) err = errno;
  if (err == 0 && ::rename(tempName.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tempName.c_str());
    ThrowCreate(name, err);
  }

  // The rename itself reaches the disk only with its folder.
  Fd dir(::open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

void RemoveStaleTemporaries(const std::string& name) {
  if (name.empty()) return;
  const std::string target = FollowLinks(name);
  const std::string dir = DirOf(target);
  const std::string prefix = TemporaryPrefix(target);
  for (const std::string& entry : FilesIn(dir)) {
    if (entry.size() != prefix.size() + 12 || !entry.starts_with(prefix) ||
        !entry.ends_with(".tmp")) {
      continue;
    }
    const std::string_view hex = std::string_view(entry).substr(prefix.size(), 8);
    if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
    ::unlink((dir + "/" + entry).c_str());
  }
}

void RemoveFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) ThrowCreate(name, errno);
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    struct stat st;
    if (::stat((dir + "/" + entry).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(entry);
  }
  ::closedir(d);
  return names;
}

void CreateFolders(const std::string& dir) {
  if (dir.empty()) return;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  const auto slash = dir.find_last_not_of('/') == std::string::npos
                         ? std::string::npos
                         : dir.rfind('/', dir.find_last_not_of('/'));
  if (slash != std::string::npos && slash > 0) CreateFolders(dir.substr(0, slash));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) ThrowCreate(dir, errno);
}

void SetCurrentDir(const std::string& dir) {
  if (dir.empty()) return;
  if (::chdir(dir.c_str()) != 0) {
    throw InOutError("Не удалось перейти в папку «" + dir + "»: " + Reason(errno));
  }
}

std::string CurrentDir() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw InOutError("Не удалось узнать текущую папку: " + Reason(errno));
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::string AbsolutePath(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  std::string dir = CurrentDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + name;
}

}  // namespace platform
