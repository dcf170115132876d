// What the build needs to know of a compiler, asked once per compiler and kept: its column rule.
#pragma once

#include <string>

#include "buildtools/gcc_columns.h"
#include "platform/captured_process.h"

namespace buildtools {

// The column rule of `compiler` (the program as the build names it, e.g.
// "g++" or "C:\MinGW\\bin\g++"), from its "-dumpversion" run once through
// `runner`; later calls with the same name give the kept answer. A compiler
// that cannot be asked (not found, no version) gives the rule of current gcc,
// display columns, and is asked again next time.
ColumnRule CompilerColumnRule(const std::string& compiler, platform::ToolRunner& runner);

}  // namespace buildtools
