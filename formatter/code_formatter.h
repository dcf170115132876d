// Re-indenting C/C++ text, whole or some of its lines, with the caret kept on its statement.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formatter {

// The styles a user may choose. Allman is the one the program's templates and snippets use.
enum class FormatStyle {
  Allman,  // every brace on a line of its own
  KandR,   // braces of functions on their own line, the others at the end of the line
  Java,    // every opening brace at the end of the line
};

// The library's options for a style: four spaces a level, one-line blocks and statements
// kept as written, comments in the first column indented with the code.
std::string StyleOptions(FormatStyle style);

struct FormatRequest {
  std::string_view text;  // UTF-8 or CP866: bytes above 127 pass through untouched
  FormatStyle style = FormatStyle::Allman;
  // Lines to indent, 0-based and inclusive; nullopt for the whole text. The range may
  // grow to whole statements when the formatter moves a brace across its edge.
  std::optional<std::pair<std::size_t, std::size_t>> lines;
  std::size_t caret = 0;  // byte offset in `text`
};

struct FormatResult {
  std::string text;
  std::size_t caret = 0;  // byte offset in `text`, on the same statement as before
  bool changed = false;
  // Lines of `text` (0-based, inclusive) of preprocessor branches left exactly as they were:
  // those the compiler skips (#if 0) and those that would confuse the indentation.
  std::vector<std::pair<std::size_t, std::size_t>> untouched;
};

// Throws FormatError, with a Russian message naming a line, when the text cannot be
// indented (an unclosed comment, string or bracket, or the library's error); the text is
// then left to the caller as it was. Only the layout changes: the code's tokens stay the
// same and in the same order, comments keep their text and may only trade places with a
// brace ("if (a) { // c"), and every string, character and raw-string literal and every
// preprocessor line comes out byte for byte. The text keeps its final line break, if any;
// blanks after its last line break go.
FormatResult FormatCode(const FormatRequest& request);

// What the status bar says after FormatCode: "Код выровнен." or "Код уже выровнен.", and
// the lines of the preprocessor branches left as they were, when there are any.
std::string ResultStatus(const FormatResult& result);

// Maps a byte offset of `before` to the offset of the same place in `after`, two texts
// that differ only in blanks and line breaks: the caret stays next to the character it
// was next to, and a caret in a line's indentation goes to the first character of that line.
std::size_t MapCaret(std::string_view before, std::size_t caret, std::string_view after);

}  // namespace formatter
