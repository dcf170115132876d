// Pairs the tokens of a text with those of its re-indented form and says where they part.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "formatter/code_tokens.h"

namespace formatter {

struct TokenMatch {
  // Token k of the first text is token map[k] of the second (empty when they part).
  std::vector<std::size_t> map;
  // The 0-based line of the first text where they part; nullopt when they agree.
  std::optional<std::size_t> partLine;
};

enum class LiteralCheck {
  Kind,   // a literal, directive or hidden run need only stand where one stood
  Bytes,  // ... and hold the same bytes
};

// The two token lists agree when, leaving comments aside, they hold the same code in the
// same order (literals, directives and hidden runs as `check` says); their comments are the
// same apart from blanks and come in the same order; and a comment stands where it stood,
// or only braces moved across it ("if (a) { // c" against "if (a)   // c" "{"). A hidden
// run of the first text may stand against a directive of the second (its placeholder).
TokenMatch MatchTokens(std::string_view first, const std::vector<Token>& a, std::string_view second,
                       const std::vector<Token>& b, LiteralCheck check);

}  // namespace formatter
