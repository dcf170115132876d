// The MI command lines the debugger sends, composed without starting anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace debugger {

// A c-string as MI reads it: in double quotes, with \ " and line ends escaped.
std::string MiQuote(std::string_view text);

// Forward slashes for gdb, whatever the system wrote.
std::string GdbPath(std::string_view path);

// How a source file is named to gdb. gdb for Windows cannot take a UTF-8 absolute
// path with Cyrillic letters as a file name everywhere, but finds a file named
// relative to its working directory; so on Windows a source inside `workDir` is
// named relative to it. Elsewhere (and for a source outside `workDir`) the
// absolute path is used with forward slashes. The name goes to gdb as an explicit
// location's file (BreakInsertCommand), which takes blanks, quotes, colons and a
// leading "-" as they are.
std::string SourceName(std::string_view sourcePath, std::string_view workDir, bool windows);

// True when a frame's file lies in `folder` or below it: the pupil's own code. Names
// compare with forward slashes, and on Windows without regard to letter case. A
// name without any folder is a file gdb could not place, which the pupil's program
// built in its own folder names so.
bool InSourceFolder(std::string_view fullname, std::string_view folder, bool windows);

// gdb's argument vector: the machine interface, no start-up files, no banner, and the
// program named relative to gdb's working directory (see above); a name starting with
// "-" is given as "./-x", or gdb would read it as an option.
std::vector<std::string> GdbArgv(const std::string& gdbPath, const std::string& program);

// The settings sent once gdb has started:
//  - every byte above 127 of the program's strings as an octal escape (ASCII as the
//    target's character set), so that CP866 text can be told from UTF-8 here, also
//    with a gdb that has no iconv;
//  - strings end at their first zero (char arrays show their text, not the zeros);
//  - commands accepted while the program runs, so that it can be interrupted;
//  - values up to 16 MiB read whole (gdb's 64 KiB leaves a pupil's int a[20000] unreadable);
//  - step into never enters the standard library's functions (the driver also steps
//    out of any other file outside the source's folder). They are named by function,
//    not by file: gdb's file patterns do not let "*" cross a "/", so no one pattern
//    covers the library's folders on every system.
std::vector<std::string> SetupCommands();

// Where the program's console is. Linux: the pseudo-terminal of the console runner
// (the program's input and output redirected to it), empty for none; Windows: a console
// window of its own.
std::vector<std::string> ConsoleCommands(bool windows, const std::string& ttyPath);

// Commands with arguments.
// A breakpoint on `line` of `file` (a SourceName); a temporary one goes at its first hit.
std::string BreakInsertCommand(std::string_view file, int line, bool temporary = false);
std::string BreakDeleteCommand(int number);
std::string EvaluateCommand(std::string_view expression);
std::string SelectFrameCommand(int level);
std::string VarCreateCommand(std::string_view expression);
std::string VarDeleteCommand(std::string_view object);
// A page of children: from `from` up to (not including) `to`.
std::string VarChildrenCommand(std::string_view object, int from, int to);

}  // namespace debugger
