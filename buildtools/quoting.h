// Writing a name into a command line or a script so that it stays one argument and runs nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/os_values.h"

namespace buildtools {

enum class QuoteTarget {
  // A command line: on Windows the text CreateProcess receives (parsed by the
  // program's C runtime), on Linux the text shown to the user (sh syntax).
  CommandLine,
  // A line of a generated script: a .bat read by cmd on Windows, a .sh read by /bin/sh on Linux.
  Script,
};

// The name as one word of the target. A name made only of characters that
// neither the interpreter nor the tools' argument parsing treat specially is
// returned unchanged; any other is quoted:
//  - Windows: double quotes (backslashes before the closing quote doubled, as the
//    C runtime expects); in a script every "%" is doubled too, because cmd expands
//    %...% even inside quotes. Inside quotes cmd takes & | < > ^ ! ( ) , ; = literally
//    (with delayed expansion off, cmd's default). In a script a name with any
//    non-ASCII character is quoted as well.
//  - Linux: single quotes, a quote written as '\''. In a script, a name holding
//    bytes outside printable ASCII becomes "$(printf '...')" with those bytes as
//    octal escapes, so that the script's conversion to CP866 leaves the name's
//    bytes on disk untouched.
// Throws platform::ProcessError for a name no Windows command line can carry
// (a double quote or a control character; no Windows file name holds one), and
// for a name in a Windows script with a character that CP866 lacks.
std::string QuoteWord(std::string_view name, const platform::OsValues& os, QuoteTarget target);

// A file name given to a tool as an argument: one starting with "-" or "@" gets
// ".\" or "./" in front, so that the tool takes it neither for an option nor for
// a file of options.
std::string FileArgument(std::string_view name, const platform::OsValues& os);

}  // namespace buildtools
