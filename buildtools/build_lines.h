// Names and tool command lines of a build, composed without touching the disk or starting anything.
#pragma once

#include <string>
#include <string_view>

#include "buildtools/quoting.h"
#include "platform/child_process.h"
#include "platform/os_values.h"

enum class SourceKind { C, Cpp };

// Bytes cut from the end of the source name to get the stem: 2 for C, 4 for C++.
int CutOf(SourceKind kind);

namespace buildtools {

// The file-name part of the current file by the system's delimiters.
std::string SourceNameOf(std::string_view currentFile, const platform::OsValues& os);

// The source name without its last `cut` bytes; empty when nothing would remain.
// The cut never looks at the real extension.
std::string StemOf(std::string_view sourceName, int cut);

// The compiled program's file name: the stem plus ".exe" on Windows, the bare stem on Linux.
std::string OutputNameOf(std::string_view stem, const platform::OsValues& os);

// Empty for an empty compiler directory, else directory + PathDelim + BinSubdir,
// whatever delimiters the directory already ends with.
std::string CompilerBinPrefixOf(std::string_view compilerDir, const platform::OsValues& os);

// The compiler directory's bin folder as a person reads it: the directory
// without the delimiters it ends with, then BinSubdir ("C:\MinGW\bin\" where
// CompilerBinPrefixOf gives "C:\MinGW\\bin\"). Empty for an empty directory.
std::string ShownBinPrefixOf(std::string_view compilerDir, const platform::OsValues& os);

// The command's line with the bin prefix its first word starts with shown as
// `shownPrefix`: the line for the status bar and the message panel.
std::string ShownLineOf(const platform::Command& command, std::string_view prefix,
                        std::string_view shownPrefix, const platform::OsValues& os);

// The compiler of the source type: "gcc" or "g++".
std::string CompilerOf(SourceKind kind);

// What the direct build adds to the compile line. Without warnings it is the
// plain line: "gcc -w" for C (no warnings at all), "g++" for C++ (gcc's own
// few). With warnings both get kWarningOptions, and C loses its "-w", which
// would silence them.
struct CompileOptions {
  bool warnings = false;
  bool debugInfo = false;  // kDebugOptions after the warnings: for the debugger
};
inline constexpr std::string_view kWarningOptions[] = {"-Wall", "-Wextra"};
// Line information and no optimisation, so that every line of the source can be stopped at.
inline constexpr std::string_view kDebugOptions[] = {"-g", "-O0"};

// prefix + gcc/g++ [-w | warning options] [debug options] SOURCE -o OUTPUT
std::string CompileLine(SourceKind kind, std::string_view prefix, std::string_view sourceName,
                        std::string_view stem, const platform::OsValues& os, QuoteTarget target,
                        CompileOptions options = {});
// prefix + strip OUTPUT
std::string StripLine(std::string_view prefix, std::string_view stem, const platform::OsValues& os,
                      QuoteTarget target);
// upxDir + upx OUTPUT (the direct compile names upx with no directory)
std::string CompressLine(std::string_view upxDir, std::string_view stem,
                         const platform::OsValues& os, QuoteTarget target);
// The program as its own command: OUTPUT on Windows, ./OUTPUT on Linux.
std::string RunLine(std::string_view stem, const platform::OsValues& os, QuoteTarget target);

// The same commands for the child process: the command line and the argument vector.
platform::Command CompileCommand(SourceKind kind, std::string_view prefix,
                                 std::string_view sourceName, std::string_view stem,
                                 const platform::OsValues& os, CompileOptions options = {});
platform::Command StripCommand(std::string_view prefix, std::string_view stem,
                               const platform::OsValues& os);
platform::Command CompressCommand(std::string_view stem, const platform::OsValues& os);
platform::Command RunCommand(std::string_view stem, const platform::OsValues& os);
// A script in the current directory: the .bat itself on Windows (cmd runs it),
// /bin/sh with the script on Linux.
platform::Command ScriptCommand(std::string_view scriptName, const platform::OsValues& os);

}  // namespace buildtools
