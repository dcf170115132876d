// Decoding the bytes a tool prints into UTF-8, piece by piece.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// What a piece of a tool's line holds, which decides the code page of its
// bytes that are not UTF-8.
enum class ToolTextKind {
  Name,    // file names and the tool's own words: the system's code page for names
  Source,  // the compiler quoting the source: CP866, the sources' code page
};

// A piece of a tool's line as UTF-8. Each run of non-ASCII bytes is judged on
// its own: it stays as it is when it is well-formed UTF-8 of the characters a
// file name or a message plausibly holds (Latin, Greek and Cyrillic letters,
// punctuation, currency, arrows, mathematical and box-drawing symbols, emoji),
// else it is decoded from the piece's code page. So a UTF-8 folder name and
// CP866 bytes of the source read right on one line, and CP866 letters that
// happen to form well-formed UTF-8 ("уже" reads as a CJK character) are still
// read as CP866.
std::string DecodeToolPiece(std::string_view bytes, ToolTextKind kind);

// A whole line of unknown layout, as a Name piece.
std::string DecodeToolLine(std::string_view bytes);

// Bytes of the system's code page for file names as UTF-8 (Windows: the ANSI
// code page, in which MinGW prints names; Linux: CP866, names being UTF-8
// there and CP866 the likeliest 8-bit text).
std::string DecodeNameCodePage(std::string_view bytes);

}  // namespace platform
