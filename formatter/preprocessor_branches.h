// Finds the branches of #if ... #endif that the formatter must leave as they are.
#pragma once

#include <string_view>
#include <vector>

#include "formatter/code_tokens.h"

namespace formatter {

// Marks as hidden the tokens of the branches the compiler never sees and of those whose
// brackets would confuse the indentation:
// - a branch whose condition is a constant 0 or false (#if 0), and every branch after one
//   whose condition is a constant 1 or true (and after the first #else);
// - when the other branches do not each close every bracket they open (#ifdef A
//   "int main() {" #else "int main(int n) {" #endif), all of them but the first, as if
//   its condition held.
// The directive lines themselves stay visible. An #if without its #endif hides nothing.
void MarkHidden(std::string_view text, std::vector<Token>& tokens);

}  // namespace formatter
