// Source names that a command line or a script could split or expand, with what each tool must
// receive.
#pragma once

#include <string>
#include <vector>

#include "buildtools/build_lines.h"
#include "tests/wine/wine_support.h"

namespace winetest {

struct NameCase {
  const char* sourceName;  // the file in the source folder
  SourceKind kind;
  const char* sourceArg;  // what the compiler receives for the source
  const char* outputArg;  // what gcc (-o), strip and upx receive for the program
  const char* program;    // the program's file name without ".exe"
};

inline const std::vector<NameCase>& HostileNames() {
  static const std::vector<NameCase> cases = {
      {"Привет мир.cpp", SourceKind::Cpp, "Привет мир.cpp", "Привет мир.exe", "Привет мир"},
      // What cmd would otherwise expand, pipe, escape or split at.
      {"a&b 100% (x) ^!;,=`'%PATH%.c", SourceKind::C, "a&b 100% (x) ^!;,=`'%PATH%.c",
       "a&b 100% (x) ^!;,=`'%PATH%.exe", "a&b 100% (x) ^!;,=`'%PATH%"},
      // An option to the tools unless it has a folder in front.
      {"-v ключ.cpp", SourceKind::Cpp, ".\\-v ключ.cpp", ".\\-v ключ.exe", "-v ключ"},
      // A file of options to gcc, strip and upx unless it has a folder in front;
      // its non-ASCII letters are quoted in the script.
      {"@урок x.c", SourceKind::C, ".\\@урок x.c", ".\\@урок x.exe", "@урок x"},
      {"@урок.c", SourceKind::C, ".\\@урок.c", ".\\@урок.exe", "@урок"},
      // The cut counts bytes and ignores the real extension.
      {"урок.1.cpp", SourceKind::C, "урок.1.cpp", "урок.1.c.exe", "урок.1.c"},
  };
  return cases;
}

// Where the tools come from and which optional ones run, for a run over the names.
struct ToolSetting {
  bool compilerDir;  // CompilerDir's bin (CompilerDir\\bin\gcc), else the command search
  bool strip, compress;
};

struct NameRun {
  NameCase name;
  ToolSetting tools;
};

// Every name with the tools found on PATH and both optional tools; the name that cmd would
// mangle most once more with the tools under CompilerDir.
inline std::vector<NameRun> NameRuns() {
  std::vector<NameRun> runs;
  for (const auto& c : HostileNames()) runs.push_back({c, {false, true, true}});
  runs.push_back({HostileNames()[1], {true, true, false}});
  return runs;
}

inline std::string Describe(const NameRun& run) {
  return std::string(run.name.sourceName) + (run.tools.compilerDir ? ", CompilerDir" : ", PATH") +
         (run.tools.strip ? ", strip" : "") + (run.tools.compress ? ", upx" : "");
}

inline std::string CompilerName(SourceKind kind) { return kind == SourceKind::C ? "gcc" : "g++"; }

inline std::vector<std::string> CompileArgs(const NameCase& c) {
  std::vector<std::string> args;
  if (c.kind == SourceKind::C) args.emplace_back("-w");
  args.insert(args.end(), {c.sourceArg, "-o", c.outputArg});
  return args;
}

}  // namespace winetest
