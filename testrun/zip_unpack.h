// Unpacking a ZIP archive into a folder of its own, safely: every entry stays inside that folder,
// and the archive's size and number of files are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testrun {

struct ZipOptions {
  // Bounds against an archive that would fill the disk ("zip bomb"): the sizes
  // its table of contents states, added up, and its number of entries.
  std::uint64_t maxTotalBytes = std::uint64_t{1} << 30;
  std::size_t maxEntries = 20000;
  // Where the temporary folder is made; empty: the system's temporary folder.
  std::string scratchParent = {};
  // Told how far unpacking got (0 to 100) whenever that changes; returning
  // false stops it with UnpackCancelled.
  std::function<bool(int percent)> progress = nullptr;
  // Told of each entry that is not written (its name as the archive has it) and why.
  std::function<void(const std::string& name, const std::string& reason)> onSkipped = nullptr;
};

// The user stopped the unpacking.
class UnpackCancelled : public std::runtime_error {
 public:
  UnpackCancelled() : std::runtime_error("Распаковка архива отменена") {}
};

// The entry's name as a relative path ("a/b/01.in") to write it under, or
// nullopt when the entry is not to be written. "\" counts as a separator; a
// leading "/", "//server/share/" or drive "C:" is dropped, as are empty and "."
// parts; a name with a ".." part, a character Windows does not take in names
// (control characters, < > : " | ? *), a part ending in a dot or a space, or a
// device name (CON, NUL, COM1, ...) is skipped, and so are macOS's "__MACOSX" extras.
std::optional<std::string> SafeEntryPath(std::string_view name);

// Writes the archive's files and folders into `dir` (an existing, empty folder).
// Symbolic links are skipped. Before anything is written the whole table of
// contents is checked: entries, total size, methods. Throws ZipError,
// UnpackCancelled, platform::FileError; what was written by then stays in `dir`.
void UnpackZip(const std::string& archive, const std::string& dir, const ZipOptions& options);

}  // namespace testrun
