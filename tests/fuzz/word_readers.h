// Models of how /bin/sh and a Windows program read one word back, for the quoting fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fuzzmodel {

// The one word /bin/sh reads from `text` (a simple command's argument), or nullopt
// when the text would not be exactly one literal word: a blank outside quotes, an
// expansion other than the "$(printf '...')" form, a glob, a comment, a tilde.
std::optional<std::string> ShellWord(std::string_view text);

// The one argument a Windows program's C runtime reads from `text`, or nullopt when
// the text would be more or fewer than one argument. With `batchLine`, the text is
// first read by cmd as a line of a .bat file: "%%" becomes "%", and any other "%" or
// a character that cmd treats specially outside quotes gives nullopt.
std::optional<std::string> WindowsArgument(std::string_view text, bool batchLine);

}  // namespace fuzzmodel
