// Tool output in no UTF-8, on Windows: the ANSI code page, in which MinGW prints file names.
#include <windows.h>

#include "platform/tool_text.h"
#include "platform/win_text.h"

namespace platform {

std::string DecodeNameCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return Utf8FromWide(wide);
}

}  // namespace platform
