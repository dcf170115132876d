// Decoding the bytes a tool prints into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// One line of a tool's output as UTF-8: kept as it is when it is valid UTF-8,
// else decoded from the system's 8-bit code page (Windows: the ANSI code page,
// in which MinGW prints file names; Linux: CP866, the code page of the sources,
// whose bytes the compiler quotes back unchanged).
std::string DecodeToolLine(std::string_view bytes);

}  // namespace platform
