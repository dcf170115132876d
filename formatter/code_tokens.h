// Splits C/C++ text into the tokens the formatter compares: code, literals, comments and
// preprocessor lines, with the lines they stand on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formatter {

enum class TokenKind {
  Code,       // an identifier, a number or an operator
  Literal,    // a string, character or raw-string literal with its prefix
  Comment,    // // or /* */
  Directive,  // a whole preprocessor line from the start of its line, continuations and all
  Hidden,     // lines of a preprocessor branch the formatter does not touch (see MarkHidden)
};

// What went wrong in a token that does not close.
enum class TokenProblem { None, OpenComment, OpenString, OpenCharacter, OpenRawString };

struct Token {
  TokenKind kind = TokenKind::Code;
  std::size_t begin = 0;  // byte offsets in the text, end exclusive
  std::size_t end = 0;
  std::size_t firstLine = 0;  // 0-based lines of its first and last byte
  std::size_t lastLine = 0;
  TokenProblem problem = TokenProblem::None;
  bool hidden = false;  // set by MarkHidden
};

// Every character of the text other than a blank belongs to exactly one token. Nothing is
// refused: a literal that does not close ends at its line's end (a raw string or a comment
// at the end of the text) and carries its problem.
std::vector<Token> Tokenize(std::string_view text);

// The tokens as the formatter sees them: dead preprocessor branches marked (MarkHidden) and
// each run of their tokens turned into one Hidden token over its whole lines.
std::vector<Token> TokenizeWithBranches(std::string_view text);

// True for ' ', tab, CR, LF, form feed and vertical tab.
bool IsBlank(char c);

}  // namespace formatter
