// Bytes from gdb to UTF-8: gdb's own texts, and the strings and characters of the pupil's program.
#pragma once

#include <string>
#include <string_view>

namespace debugger {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Text that gdb wrote (file names, messages): UTF-8 when the bytes are valid
// UTF-8, else CP866.
std::string DecodeGdbBytes(std::string_view bytes);

// A file name from the debug information: UTF-8 when the bytes are valid UTF-8, else
// Windows-1251, the ANSI code page of a Russian Windows, in which MinGW gcc before 13
// takes its arguments and so writes the source's name ("C:/Ученик/урок.cpp").
std::string DecodeFileNameBytes(std::string_view bytes);

// Bytes of the pupil's program (a char array, a string): CP866, the code page of
// the sources, unless they are valid UTF-8 whose every non-ASCII letter is Cyrillic
// (text from a UTF-8 source). Short CP866 words can be valid UTF-8 by chance
// ("рив" is the bytes of one Gurmukhi letter); such a letter is never Cyrillic.
std::string DecodeProgramBytes(std::string_view bytes);

// Appends the byte of the C escape that starts at s[pos], just after its backslash
// (n t r a b f v e, one to three octal digits, or a character standing for itself,
// as in \" and \\), and gives the position after the escape. `pos` < s.size().
std::size_t AppendEscapedByte(std::string_view s, std::size_t pos, std::string& bytes);

}  // namespace debugger
