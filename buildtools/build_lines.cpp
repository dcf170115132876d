// Names and tool commands of a build: each an argument vector, its line the quoted words.
#include "buildtools/build_lines.h"

#include <vector>

#include "platform/path_rules.h"

// Composes the compile, strip, compress, run and script commands of a build from plain values,
// starting nothing. A source kind gives the number of bytes to cut, the cut gives the stem, and
// the stem gives the output name that the later steps share. One word list per tool feeds both
// forms: the Line functions join it for a chosen quoting target, and the Command functions keep it
// as argv beside its quoted text. With a cut of 4, "prog.cpp" gives the stem "prog", and a Linux
// run gives "./prog".
int CutOf(SourceKind kind) { return kind == SourceKind::C ? 2 : 4; }

namespace buildtools {
namespace {

using Words = std::vector<std::string>;

// Quoting is applied to each word separately, so the spaces added here remain separators between
// arguments.
std::string Join(const Words& words, const platform::OsValues& os, QuoteTarget target) {
  std::string line;
  for (const auto& word : words) {
    if (!line.empty()) line += ' ';
    line += QuoteWord(word, os, target);
  }
  return line;
}

// The prefix is pasted straight onto the compiler name, so it must be empty or already end with a
// delimiter. For C without options the words run: gcc, -w, source, -o, output.
Words CompileWords(SourceKind kind, std::string_view prefix, std::string_view sourceName,
                   std::string_view stem, const platform::OsValues& os, CompileOptions options) {
  Words words{std::string(prefix) + CompilerOf(kind)};
  if (options.warnings) {
    for (std::string_view option : kWarningOptions) words.emplace_back(option);
  } else if (kind == SourceKind::C) {
    words.emplace_back("-w");
  }
  if (options.debugInfo) {
    for (std::string_view option : kDebugOptions) words.emplace_back(option);
  }
  words.push_back(FileArgument(sourceName, os));
  words.emplace_back("-o");
  words.push_back(FileArgument(OutputNameOf(stem, os), os));
  return words;
}

Words StripWords(std::string_view prefix, std::string_view stem, const platform::OsValues& os) {
  return {std::string(prefix) + "strip", FileArgument(OutputNameOf(stem, os), os)};
}

// As with the compiler prefix, no delimiter is inserted between the directory and "upx".
Words CompressWords(std::string_view upxDir, std::string_view stem, const platform::OsValues& os) {
  return {std::string(upxDir) + "upx", FileArgument(OutputNameOf(stem, os), os)};
}

Words RunWords(std::string_view stem, const platform::OsValues& os) {
  return {os.programPrefix + OutputNameOf(stem, os)};
}

platform::Command CommandOf(Words words, const platform::OsValues& os) {
  platform::Command command;
  // The text must be joined before the next line moves the words away; in the other order it would
  // come out empty.
  command.text = Join(words, os, QuoteTarget::CommandLine);
  command.argv = std::move(words);
  return command;
}

}  // namespace

std::string SourceNameOf(std::string_view currentFile, const platform::OsValues& os) {
  return platform::FileNamePart(currentFile, os.pathStyle);
}

std::string StemOf(std::string_view sourceName, int cut) {
  // Signed arithmetic, because an unsigned size would wrap for a name shorter than the cut: "a.c"
  // with a cut of 4 gives -1 and so an empty stem.
  const auto keep = static_cast<long long>(sourceName.size()) - cut;
  if (keep <= 0) return {};
  return std::string(sourceName.substr(0, static_cast<std::size_t>(keep)));
}

std::string OutputNameOf(std::string_view stem, const platform::OsValues& os) {
  return std::string(stem) + os.exeSuffix;
}

std::string CompilerBinPrefixOf(std::string_view compilerDir, const platform::OsValues& os) {
  if (compilerDir.empty()) return {};
  return std::string(compilerDir) + os.pathDelim + os.binSubdir;
}

std::string ShownBinPrefixOf(std::string_view compilerDir, const platform::OsValues& os) {
  if (compilerDir.empty()) return {};
  const bool windows = os.pathStyle == platform::PathStyle::Windows;
  std::string_view dir = compilerDir;
  // A backslash is stripped only under Windows rules, since on Linux it can be part of a
  // directory's name.
  while (!dir.empty() && (dir.back() == '/' || (windows && dir.back() == '\\')))
    dir.remove_suffix(1);
  // No pathDelim here: binSubdir brings its own leading delimiter, which is why
  // CompilerBinPrefixOf can show a doubled one.
  return std::string(dir) + os.binSubdir;
}

std::string ShownLineOf(const platform::Command& command, std::string_view prefix,
                        std::string_view shownPrefix, const platform::OsValues& os) {
  // The emptiness test comes first because front() needs an element. rfind with position 0 matches
  // only at the start of the word, so a prefix found further in leaves the text as it was.
  if (command.argv.empty() || prefix.empty() || command.argv.front().rfind(prefix, 0) != 0)
    return command.text;
  // Works on a copy of the unquoted words, so the command to be run keeps its real path and the
  // shortened first word is quoted afresh.
  Words words = command.argv;
  words.front() = std::string(shownPrefix) + words.front().substr(prefix.size());
  return Join(words, os, QuoteTarget::CommandLine);
}

std::string CompilerOf(SourceKind kind) { return kind == SourceKind::C ? "gcc" : "g++"; }

std::string CompileLine(SourceKind kind, std::string_view prefix, std::string_view sourceName,
                        std::string_view stem, const platform::OsValues& os, QuoteTarget target,
                        CompileOptions options) {
  // Built from the same words as CompileCommand, so the two can differ only in how the words are
  // quoted.
  return Join(CompileWords(kind, prefix, sourceName, stem, os, options), os, target);
}

std::string StripLine(std::string_view prefix, std::string_view stem, const platform::OsValues& os,
                      QuoteTarget target) {
  return Join(StripWords(prefix, stem, os), os, target);
}

std::string CompressLine(std::string_view upxDir, std::string_view stem,
                         const platform::OsValues& os, QuoteTarget target) {
  return Join(CompressWords(upxDir, stem, os), os, target);
}

std::string RunLine(std::string_view stem, const platform::OsValues& os, QuoteTarget target) {
  return Join(RunWords(stem, os), os, target);
}

platform::Command CompileCommand(SourceKind kind, std::string_view prefix,
                                 std::string_view sourceName, std::string_view stem,
                                 const platform::OsValues& os, CompileOptions options) {
  return CommandOf(CompileWords(kind, prefix, sourceName, stem, os, options), os);
}

platform::Command StripCommand(std::string_view prefix, std::string_view stem,
                               const platform::OsValues& os) {
  return CommandOf(StripWords(prefix, stem, os), os);
}

platform::Command CompressCommand(std::string_view stem, const platform::OsValues& os) {
  return CommandOf(CompressWords("", stem, os), os);
}

platform::Command RunCommand(std::string_view stem, const platform::OsValues& os) {
  return CommandOf(RunWords(stem, os), os);
}

platform::Command ScriptCommand(std::string_view scriptName, const platform::OsValues& os) {
  if (os.pathStyle == platform::PathStyle::Windows) return CommandOf({std::string(scriptName)}, os);
  // Handing the script to the shell as an argument means it needs no execute permission of its
  // own.
  return CommandOf({"/bin/sh", std::string(scriptName)}, os);
}

}  // namespace buildtools
