// File-system operations with UTF-8 names.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when a regular file of that name exists (symbolic links followed).
bool FileExists(const std::string& name);

// The whole file, bytes unchanged. Others may read it meanwhile.
// Throws FileError("Unable to open file ...") when it cannot be read.
std::string ReadWholeFile(const std::string& name);

// Replaces the file's content with bytes. The new content is written completely
// to a temporary file in the same folder and flushed, and only then takes the
// old file's place (keeping its permissions); on any failure the old file stays
// as it was and no temporary file is left. A read-only file or folder fails.
// A symbolic link is followed: the link stays and its target gets the content.
// Throws FileError("Unable to create file ...").
void WriteWholeFile(const std::string& name, std::string_view bytes);

// Sets the process's current directory; an empty name does nothing.
// Throws InOutError when the directory cannot be entered.
void SetCurrentDir(const std::string& dir);
std::string CurrentDir();

// The name made absolute against the current directory; an absolute name is
// returned unchanged.
std::string AbsolutePath(const std::string& name);

}  // namespace platform
