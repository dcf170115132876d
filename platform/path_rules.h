// Directory part, file-name part and extension of a path, by the rules of a system.
#pragma once

#include <string>
#include <string_view>

#include "platform/os_values.h"

namespace platform {

// The path up to its last delimiter, that delimiter dropped unless it directly
// follows another delimiter or starts the path (a root): C:\a\b.cpp -> C:\a,
// C:\b.cpp -> C:\, \\x -> \\, /a.cpp -> /, a.cpp -> "".
std::string DirectoryPart(std::string_view path, PathStyle style);

// What follows the last delimiter; the whole path when it has none.
std::string FileNamePart(std::string_view path, PathStyle style);

// From the last dot to the end, dot included, when no delimiter follows the dot
// and the dot is neither the first character nor directly after a delimiter
// (on Windows "C:.cpp" has none: its name ".cpp" starts with the dot).
std::string Extension(std::string_view path, PathStyle style);

// True when the name does not depend on the current directory: "/..." on Linux;
// "C:\...", "C:/...", "\\server\..." and a name from the drive's root ("\a.cpp") on
// Windows. "C:a.cpp" names a file in drive C's current directory: relative.
bool IsAbsolutePath(std::string_view path, PathStyle style);

// The name with the system's own delimiters: on Windows every "/" becomes "\";
// on Linux the name is unchanged ("\" is an ordinary character there).
std::string NativeSeparators(std::string_view path, PathStyle style);

}  // namespace platform
