// Directory part, file-name part and extension of a path under the Windows or the Linux rules.
#include "platform/path_rules.h"

namespace platform {
namespace {

bool IsPathDelim(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsAnyDelim(char c, PathStyle style) {
  return IsPathDelim(c, style) || (style == PathStyle::Windows && c == ':');
}

// Index of the last delimiter, or npos.
std::size_t LastDelim(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsAnyDelim(path[i], style)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string DirectoryPart(std::string_view path, PathStyle style) {
  const std::size_t last = LastDelim(path, style);
  if (last == std::string_view::npos) return {};
  std::size_t end = last + 1;
  // A delimiter that closes a root ("C:\", "\\", or a leading "/") stays, or
  // the directory part of a file in a root would name another place.
  if (IsPathDelim(path[last], style) && last > 0 && !IsAnyDelim(path[last - 1], style)) --end;
  return std::string(path.substr(0, end));
}

std::string FileNamePart(std::string_view path, PathStyle style) {
  const std::size_t last = LastDelim(path, style);
  if (last == std::string_view::npos) return std::string(path);
  return std::string(path.substr(last + 1));
}

std::string Extension(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (IsAnyDelim(c, style)) return {};
    if (c == '.') {
      if (i == 0 || IsAnyDelim(path[i - 1], style)) return {};
      return std::string(path.substr(i));
    }
  }
  return {};
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
  if (path.empty()) return false;
  if (IsPathDelim(path[0], style)) return true;
  return style == PathStyle::Windows && path.size() >= 3 && path[1] == ':' &&
         IsPathDelim(path[2], style);
}

std::string NativeSeparators(std::string_view path, PathStyle style) {
  std::string out(path);
  if (style == PathStyle::Windows) {
    for (char& c : out) {
      if (c == '/') c = '\\';
    }
  }
  return out;
}

}  // namespace platform
