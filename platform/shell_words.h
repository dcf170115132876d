// Writing one word for /bin/sh so that the shell reads it back exactly.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The word unchanged when the shell takes every character of it literally
// anywhere in a word; otherwise the word in single quotes (a quote as '\'').
std::string ShellWord(std::string_view word);

}  // namespace platform
