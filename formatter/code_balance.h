// A check of C/C++ text for what makes it impossible to indent: unclosed comments,
// strings and brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatter/code_tokens.h"

namespace formatter {

// The first reason, in Russian and naming its 1-based line, why the text cannot be
// indented; nullopt when its comments and strings close and its brackets ( [ { pair up.
// Brackets in comments, literals and preprocessor lines do not count (#define BEGIN {),
// nor do those of the branches TokenizeWithBranches hides.
std::optional<std::string> FindImbalance(std::string_view text);
// The same for the text's tokens as TokenizeWithBranches gives them.
std::optional<std::string> FindImbalance(std::string_view text, const std::vector<Token>& tokens);

// "строка N" for a 0-based line.
std::string AtLine(std::size_t line);

}  // namespace formatter
