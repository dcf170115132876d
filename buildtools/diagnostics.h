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
Diagnostic ParseDiagnostic(std::string_view line);

// "Готово: ошибок 0, предупреждений 2 (0,84 с)" when the program was built,
// "Ошибок: 1, предупреждений: 0. Программа не собрана." when it was not.
std::string ResultLine(int errors, int warnings, double seconds, bool built);

}  // namespace buildtools
