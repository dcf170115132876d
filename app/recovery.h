// Recovery copies of unsaved text: their file form, the folder where each running editor keeps
// one, and what became of a copy's file since.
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

// A 64-bit fingerprint of bytes that can be fed in pieces: the same bytes give
// the same value whatever the pieces, on every system.
class Fingerprint {
 public:
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
  std::uint64_t length_ = 0;
  unsigned char tail_[8] = {};
  unsigned tailSize_ = 0;
};
std::uint64_t FingerprintOf(std::string_view bytes);

// What a source file was on disk when the editor's text was read from it or
// written to it: the text differs from the file only by the user's edits since.
struct DiskState {
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970
  std::uint64_t fingerprint = 0;
  bool operator==(const DiskState&) const = default;
};
// The state of `name` now, given the fingerprint of the bytes just read from it or written to it.
DiskState DiskStateOf(const std::string& name, std::uint64_t fingerprint);

// One copy: the text as the editor held it (UTF-8), the source file it belongs
// to (empty for a text never named), when it was written (seconds since 1970),
// the file kind checked then (".c", ".cpp" or ".h") and what the file was when the text was read or
// saved (nullopt when unknown: older copies, or a name the text was never read from or saved to).
struct Copy {
  std::string fileName;
  std::int64_t savedAt = 0;
  std::string text;
  std::string kind;
  std::optional<DiskState> base;
  bool firstForm = false;  // read from a copy of the first form, which has no kind and no base
};

// The bytes of a copy file, and back. Parse gives nullopt for anything that is
// not a whole copy (a foreign or damaged file): such a file is never offered.
// Copies of the first form (no kind, no base) are read too.
std::string Serialize(const Copy& copy);
std::optional<Copy> Parse(std::string_view bytes);

// What became of a copy's file since the copy's text was read from it or saved. A copy
// whose base is unknown is taken as Changed when its file exists (nothing vouches for
// it); a copy of the first form, when its file was written after the copy.
enum class FileChange {
  None,     // as it was (or the text never had a file)
  Changed,  // rewritten by someone else: restoring the copy over it would lose that
  Gone,     // deleted or renamed
};
FileChange ChangeSince(const Copy& copy);

// The file kind a copy's text is to be shown as: the one checked when it was
// written, else its name's, else C++.
std::string KindOf(const Copy& copy);
// The first line of the text that is not blank, cut to at most `maxBytes` on a
// character boundary.
std::string FirstLine(std::string_view text, std::size_t maxBytes = 80);

// A copy left behind by an editor that is no longer running.
struct Orphan {
  std::string path;  // the copy file
  Copy copy;
  FileChange change = FileChange::None;
};

// How long a file in the recovery folder that is no copy is left alone.
inline constexpr std::int64_t kForeignFileDays = 7;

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

  // Every copy of an editor no longer running, oldest first, with what became
  // of its file; none is deleted here, whatever its age or its file's. The
  // folder is read once. Files that are no copy (damaged, foreign, unreadable)
  // get no lock and are left alone until they are kForeignFileDays old, then
  // removed; a file that begins as a copy but cannot be read whole now is only
  // skipped. Leftovers of interrupted writes and lock files without a copy go.
  // The orphans found stay locked by this store until Release or Discard, so
  // that an editor started meanwhile does not offer them too. `now` is seconds
  // since 1970.
  std::vector<Orphan> TakeOrphans(std::int64_t now);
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
