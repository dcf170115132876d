// UTF-8 and UTF-16 conversions and system error texts for the Windows files of this folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Explicit conversions: a narrow name must never reach a Win32 call or
// std::filesystem::path, which would take it in the ANSI code page.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The system's description of a Win32 error code, without a trailing line break.
std::string SystemErrorText(unsigned long code);

}  // namespace platform
