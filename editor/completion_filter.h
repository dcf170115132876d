// Which completion entries a typed word selects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Typing one of these ends the word being completed.
inline constexpr std::string_view kEndOfTokenChars = "()[].";

// The entries that begin with `word`, letter case significant, in their stored
// order, repeats included. An empty word selects every entry, the empty one too.
std::vector<std::string> MatchingEntries(const std::vector<std::string>& entries,
                                         std::string_view word);

// A byte that belongs to a word being completed: an ASCII letter or digit, '_',
// or any byte of a non-ASCII character.
bool IsCompletionWordByte(unsigned char byte);
