// File-system operations with UTF-8 names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when a regular file of that name exists (symbolic links followed).
bool FileExists(const std::string& name);

// The largest file ReadWholeFile takes unless told otherwise: the editor holds a
// file's text about twice over, so a bigger one would crowd a school machine.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{256} << 20;

// The largest gcc.ini or key_ccpp.ini read: far above any real list, and small
// enough that a broken file cannot hold up start-up.
inline constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t{8} << 20;

// The whole file, bytes unchanged. Others may read it meanwhile. Only a regular
// file is read, and opening never waits (a FIFO or a device is refused, not
// read); a file longer than maxBytes is refused before anything is read.
// Throws FileError("Не удалось открыть файл ...") when it cannot be read.
std::string ReadWholeFile(const std::string& name, std::uint64_t maxBytes = kMaxReadBytes);

// What a name refers to (symbolic links followed), found without opening it.
struct FileProbe {
  enum class Kind { Missing, Regular, Directory, Other };
  Kind kind = Kind::Missing;
  std::uint64_t size = 0;     // bytes, for a regular file
  std::int64_t modified = 0;  // last change, seconds since 1970 (UTC)
};
FileProbe ProbeFile(const std::string& name);

// Replaces the file's content with bytes. The new content is written completely
// to a temporary file in the same folder and flushed, and only then takes the
// old file's place (keeping its permissions); on any failure the old file stays
// as it was and no temporary file is left. A read-only file or folder fails.
// A symbolic link is followed: the link stays and its target gets the content.
// Throws FileError("Не удалось создать файл ...").
void WriteWholeFile(const std::string& name, std::string_view bytes);

// Removes the temporary files that an interrupted WriteWholeFile(name, ...) left
// beside the file (a killed program, a power cut). Errors are ignored.
void RemoveStaleTemporaries(const std::string& name);

// Removes a file; a missing one is no error. Throws FileError when it stays.
void RemoveFile(const std::string& name);

// The names of the regular files in a folder (no "." or ".."), unsorted; empty
// when the folder cannot be read.
std::vector<std::string> FilesIn(const std::string& dir);

// Creates a folder and its missing parents. Throws FileError when it cannot.
void CreateFolders(const std::string& dir);

// Sets the process's current directory; an empty name does nothing.
// Throws InOutError when the directory cannot be entered.
void SetCurrentDir(const std::string& dir);
std::string CurrentDir();

// The name made absolute against the current directory; an absolute name is
// returned unchanged.
std::string AbsolutePath(const std::string& name);

}  // namespace platform
