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

// The compiler of the source type: "gcc" or "g++".
std::string CompilerOf(SourceKind kind);

// prefix + gcc/g++ [-w] SOURCE -o OUTPUT
std::string CompileLine(SourceKind kind, std::string_view prefix, std::string_view sourceName,
                        std::string_view stem, const platform::OsValues& os, QuoteTarget target);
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
                                 const platform::OsValues& os);
platform::Command StripCommand(std::string_view prefix, std::string_view stem,
                               const platform::OsValues& os);
platform::Command CompressCommand(std::string_view stem, const platform::OsValues& os);
platform::Command RunCommand(std::string_view stem, const platform::OsValues& os);
// A script in the current directory: the .bat itself on Windows (cmd runs it),
// /bin/sh with the script on Linux.
platform::Command ScriptCommand(std::string_view scriptName, const platform::OsValues& os);

}  // namespace buildtools
