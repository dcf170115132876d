// Takes back from a formatted text only the lines that stand for some lines of the original.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formatter/code_tokens.h"

namespace formatter {

// The lines [first, last] (0-based, inclusive) of `text` replaced by the lines of
// `formatted` that hold the same tokens; the range grows while the formatter moved a token
// across one of its edges or an edge cuts a token (a comment or a literal of several
// lines). `map` pairs the tokens as MatchTokens does.
std::string TakeLines(std::string_view text, const std::vector<Token>& a,
                      std::string_view formatted, const std::vector<Token>& b,
                      const std::vector<std::size_t>& map, std::size_t first, std::size_t last);

// The byte offset in `after` of the place that `caret` marks in `before`, where token k of
// `before` is token map[k] of `after` with the same characters other than blanks: the caret
// stays next to the character it was next to, and a caret in a line's indentation goes to
// the first character of that line.
std::size_t MapCaretByTokens(std::string_view before, const std::vector<Token>& a,
                             std::size_t caret, std::string_view after, const std::vector<Token>& b,
                             const std::vector<std::size_t>& map);

}  // namespace formatter
