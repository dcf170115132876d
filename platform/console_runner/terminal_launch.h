// Finding programs and a terminal emulator, and telling each terminal to run an argument vector.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a terminal is told to run a program with its arguments (no shell in between).
enum class TerminalSyntax {
  Xterm,       // xterm -u8 -fa FONT -fs SIZE -T TITLE -e ARGV...   (UTF-8 whatever the locale says)
  DashE,       // TERM -e ARGV...        (x-terminal-emulator and unknown terminals)
  Gnome,       // gnome-terminal --wait -- ARGV...
  Konsole,     // konsole --nofork -e ARGV...
  Xfce,        // xfce4-terminal --disable-server -x ARGV...
  Mate,        // mate-terminal --disable-factory -x ARGV...
  LxTerminal,  // lxterminal -e 'ARGV...' (one string, which it splits like a shell)
};

struct Terminal {
  std::string path;
  TerminalSyntax syntax = TerminalSyntax::DashE;
};

// The executable a command's first word names: a name with "/" is taken as it
// stands (relative to the current directory), a bare name is looked up in
// `searchPath` (PATH syntax; an empty entry is the current directory). Only an
// executable regular file counts.
std::optional<std::string> FindProgram(const std::string& name, std::string_view searchPath);

// The syntax of a terminal from its file name; unknown names get DashE. uxterm
// and lxterm pass their arguments on to xterm and so get Xterm.
TerminalSyntax SyntaxOf(std::string_view fileName);

// The terminal to open: `requested` (VELMOR_TERMINAL) when not empty, else the
// first found of x-terminal-emulator, xterm, gnome-terminal, konsole,
// xfce4-terminal, mate-terminal, lxterminal. The syntax follows the file a
// link resolves to (x-terminal-emulator -> xterm gets Xterm).
std::optional<Terminal> FindTerminal(std::string_view requested, std::string_view searchPath);

// The font xterm is given: scalable, monospace, with Cyrillic letters.
inline constexpr const char* kTerminalFont = "DejaVu Sans Mono";
inline constexpr const char* kTerminalFontSize = "11";

// The terminal's argument vector that runs `inner` in a new window. xterm is
// titled `title` (when not empty) by its option; the others' title options differ
// between versions, so the runner inside sets their title (RunnerSetsTitle).
std::vector<std::string> TerminalArgv(const Terminal& terminal,
                                      const std::vector<std::string>& inner,
                                      const std::string& title = {});

// Whether the terminal's title is left to the runner's title sequence.
inline bool RunnerSetsTitle(TerminalSyntax syntax) { return syntax != TerminalSyntax::Xterm; }

// The window title for a command: the file name of its last word ("./prog" -> "prog",
// "/bin/sh compile_run.sh" -> "compile_run.sh").
std::string TitleOf(const std::vector<std::string>& argv);

// Words joined for a shell: each in single quotes unless it needs none.
std::string ShellJoin(const std::vector<std::string>& words);

}  // namespace platform
