// Directory part, file-name part and extension of a path, by the rules of a system.
#include "platform/path_rules.h"

namespace platform {
namespace {

// "\" and "/" separate folders on Windows; Linux names may hold both "\" and ":".
bool IsPathDelimiter(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsDelimiter(char c, PathStyle style) {
  return IsPathDelimiter(c, style) || (style == PathStyle::Windows && c == ':');
}

// Index of the last delimiter, or npos.
std::size_t LastDelimiter(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsDelimiter(path[i - 1], style)) return i - 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string DirectoryPart(std::string_view path, PathStyle style) {
  const std::size_t last = LastDelimiter(path, style);
  if (last == std::string_view::npos) return {};
  // A delimiter at the very start is a root ("/x" lies in "/", "\x" in the drive's root):
  // dropping it would turn an absolute folder into the current one.
  const bool keep = !IsPathDelimiter(path[last], style) || last == 0 ||
                    IsDelimiter(path[last - 1], style);
  return std::string(path.substr(0, keep ? last + 1 : last));
}

std::string FileNamePart(std::string_view path, PathStyle style) {
  const std::size_t last = LastDelimiter(path, style);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string Extension(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (IsDelimiter(c, style)) return {};
    if (c == '.') {
      const std::size_t dot = i - 1;
      // ".bashrc" and "dir/.profile" name files without an extension.
      if (dot == 0 || IsPathDelimiter(path[dot - 1], style)) return {};
      return std::string(path.substr(dot));
    }
  }
  return {};
}

}  // namespace platform
