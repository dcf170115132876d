// Recovery copies of unsaved text: their file form, and the folder where each running editor keeps
// one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FileLock;
}

namespace recovery {

// One copy: the text as the editor held it (UTF-8), the source file it belongs
// to (empty for a text never named) and when it was written (seconds since 1970).
struct Copy {
  std::string fileName;
  std::int64_t savedAt = 0;
  std::string text;
};

// The bytes of a copy file, and back. Parse gives nullopt for anything that is
// not a whole copy (a foreign or damaged file): such a file is never offered.
std::string Serialize(const Copy& copy);
std::optional<Copy> Parse(std::string_view bytes);

// A copy left behind by an editor that is no longer running.
struct Orphan {
  std::string path;  // the copy file
  Copy copy;
};

// The recovery folder as one running editor sees it. Its own copy has a name no
// other running editor uses, and a lock file that the system releases however
// the process ends; a copy whose lock can be taken has no living owner.
class Store {
 public:
  explicit Store(std::string folder);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Folder() const { return folder_; }
  // The own copy's path (it exists only after Write).
  const std::string& OwnPath() const { return ownPath_; }

  // Replaces the own copy with the safe write of platform/files.h (temporary
  // file, flush, rename). Throws platform::FileError.
  void Write(const Copy& copy);
  // Deletes the own copy, if any. Errors are ignored.
  void RemoveOwn();
  bool HasOwn() const { return written_; }

  // The copies of editors no longer running that are worth offering: newer than
  // their file, or whose file is gone, or that never had a name. Copies older
  // than their file (saved since) and leftovers of interrupted writes are
  // deleted. The orphans found stay locked by this store until Release or
  // Discard, so that an editor started meanwhile does not offer them too.
  std::vector<Orphan> TakeOrphans();
  // Deletes an orphan's copy (restored or refused).
  void Discard(const Orphan& orphan);
  // Leaves an orphan's copy for a later start.
  void Release(const Orphan& orphan);

 private:
  std::string folder_;
  std::string ownPath_;
  bool written_ = false;
  std::unique_ptr<platform::FileLock> ownLock_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::FileLock>>> held_;
};

// The copy's extension and its lock's.
inline constexpr std::string_view kCopySuffix = ".recovery";
inline constexpr std::string_view kLockSuffix = ".lock";

}  // namespace recovery
