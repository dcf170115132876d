// The lines of the compile-and-run script and the run script, for cmd (.bat) or /bin/sh (.sh).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "buildtools/build_lines.h"
#include "platform/os_values.h"

namespace buildtools {

struct CompileScriptInput {
  SourceKind kind = SourceKind::Cpp;
  std::string compilerBinPrefix;
  std::string sourceName;
  std::string stem;
  std::string programDir;  // where upx is taken from, with its trailing delimiter
  bool strip = false;      // adds the strip line
  bool compress = false;   // adds the upx line
};

// 25 lines, less the strip and upx lines when they are not asked for. Linux
// lines are the counterparts of the Windows ones, line for line.
std::vector<std::string> CompileRunScriptLines(const CompileScriptInput& input,
                                               const platform::OsValues& os);

// Always 10 lines: banners around the program, then a pause.
std::vector<std::string> RunScriptLines(std::string_view stem, const platform::OsValues& os);

}  // namespace buildtools
