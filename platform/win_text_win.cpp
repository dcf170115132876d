// UTF-8 and UTF-16 conversions and system error texts on Windows.
#include <windows.h>

#include <climits>

#include "platform/win_text.h"

namespace platform {

// Converts between UTF-8 and UTF-16 by calling the system twice: once without a buffer to learn
// the length, then again to fill a string of that length. SystemErrorText passes its UTF-16
// message through Utf8FromWide.
std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The system call counts in int, so longer input gives an empty string rather than a wrapped
  // length.
  if (utf8.size() > INT_MAX) return {};
  const int len = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  if (wide.size() > INT_MAX) return {};
  const int len = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), len, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), len, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string SystemErrorText(unsigned long code) {
  LPWSTR buffer = nullptr;
  // The system allocates the message and stores its address in buffer, so the text is copied out
  // before LocalFree.
  const DWORD len = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring text = len > 0 ? std::wstring(buffer, len) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  // A code without a message still gives text: 123456 becomes "system error 123456".
  if (text.empty()) return "system error " + std::to_string(code);
  return Utf8FromWide(text);
}

}  // namespace platform
