// Compiler and linker messages: one output line to its kind and place, and the build's result line.
#pragma once

#include <string>
#include <string_view>

namespace buildtools {

enum class DiagnosticKind { None, Error, Warning, Note };

struct Diagnostic {
  DiagnosticKind kind = DiagnosticKind::None;
  bool fatal = false;  // "fatal error" / "фатальная ошибка"
  std::string file;    // empty when the message has no place in a file
  int line = 0;        // from 1; 0 when not given
  int column = 0;      // from 1; 0 when not given
  std::string text;    // what follows "kind: " (the whole line for a linker message)
  bool operator==(const Diagnostic&) const = default;
};

// Reads one line of gcc, g++ or ld output in English or Russian wording:
// "file:line:column: kind: text" and "file:line: kind: text" (the file name may
// hold blanks and colons, e.g. a drive letter), "tool: kind: text" (no place),
// and the linker's "undefined reference to" lines, which count as errors without
// a place. Anything else (context lines, the quoted source, "In function") has kind None.
// When a line holds several ": kind:" words, the first that follows a place
// (":line" or ":line:column") wins, so a file name or a message text that
// holds such words does not mislead it.
Diagnostic ParseDiagnostic(std::string_view line);

// True for the linker's messages that mean the program was not built
// ("undefined reference to", ...); they have no place in a source file.
bool IsLinkerError(std::string_view text);

// The line without terminal control sequences (colours "ESC [ ... m", links
// "ESC ] 8 ; ; ... ESC \\"), which a tool may print even into a pipe.
std::string StripTerminalCodes(std::string_view line);

// Reads a tool's output line by line with gcc's layout in mind: the source
// lines gcc quotes under a message and their caret lines are never messages,
// whatever they hold. gcc 9 and later set them off with a " | " margin
// ("    4 |   a = 2", "      |   ^"); older ones print the source line right
// after the message that has a column, then the caret line.
class MessageReader {
 public:
  struct Line {
    std::string text;  // UTF-8, without terminal codes
    Diagnostic diagnostic;
  };

  // One raw line of output, without its line end: terminal codes removed,
  // decoded piece by piece (the file name in the system's code page for names,
  // quoted source in CP866) and read.
  Line Take(std::string_view rawLine);

 private:
  bool marginLayout_ = false;  // a " | " margin has been seen
  bool expectQuote_ = false;   // the older layout: a source line may follow
  bool expectCaret_ = false;   // the older layout: a caret line may follow
};

// "Готово: ошибок 0, предупреждений 2 (0,84 с)" when the program was built,
// "Ошибок: 1, предупреждений: 0. Программа не собрана." when it was not.
std::string ResultLine(int errors, int warnings, double seconds, bool built);

}  // namespace buildtools
