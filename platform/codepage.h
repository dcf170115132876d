// Single-byte Cyrillic code pages (IBM 866, Windows-1251) to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class CodePage { Cp866, Cp1251 };

// Bytes of the code page to UTF-8. Bytes below 0x80 stay as they are; every
// upper byte becomes its character (in Windows-1251 the unassigned 0x98 becomes U+0098).
std::string DecodeSingleByte(std::string_view bytes, CodePage cp);
// The same into `out`, replacing its text and reusing its storage.
void DecodeSingleByteInto(std::string_view bytes, CodePage cp, std::string& out);

// UTF-8 to bytes of the code page. Characters below U+0080 stay as they are; a
// character the code page lacks, and every byte of malformed UTF-8, becomes '?'.
std::string EncodeSingleByte(std::string_view utf8, CodePage cp);

inline constexpr char kSubstituteByte = '?';

}  // namespace platform
