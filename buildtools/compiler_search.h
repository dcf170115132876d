// Finding a MinGW tool chain in the places where schools usually put one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_values.h"

namespace buildtools {

// Whether a regular file of that name exists; the real one is platform::FileExists.
using IsFile = std::function<bool(const std::string&)>;

// A tool chain found: `dirGcc` is the value for DirGCC (empty: the search path
// finds it), `gccFolder` the folder that holds gcc.
struct FoundCompiler {
  std::string dirGcc;
  std::string gccFolder;
  bool operator==(const FoundCompiler&) const = default;
};

// The tool-chain folders looked at, in order. Windows: the "MinGW" folder beside
// the program (programDir ends with its delimiter), C:\MinGW, C:\mingw64,
// C:\msys64\mingw64, C:\msys64\ucrt64, C:\TDM-GCC-64, C:\Program Files\CodeBlocks\MinGW,
// C:\w64devkit. Linux: none (gcc comes from the search path).
std::vector<std::string> CompilerRoots(const platform::OsValues& os, const std::string& programDir);

// The folders of a search-path value ("PATH"), in order, empty entries left out;
// entries are split at ";" on Windows (quotes around one are dropped), at ":" on Linux.
std::vector<std::string> SearchPathFolders(const platform::OsValues& os, const std::string& path);

// The bin folder of a DirGCC value (trailing delimiters of `dir` left out).
std::string CompilerBinFolder(const platform::OsValues& os, const std::string& dir);

// Whether `dir` (a DirGCC value) holds gcc in its bin folder. An empty dir is no tool chain.
bool HasGcc(const platform::OsValues& os, const std::string& dir, const IsFile& isFile);

// Every tool chain found, each once: the roots in order, then a gcc on the
// search path (with dirGcc empty), the first such folder only.
std::vector<FoundCompiler> FindCompilers(const platform::OsValues& os,
                                         const std::string& programDir, const std::string& path,
                                         const IsFile& isFile);

// The settings' mode (activ_compil) that names a found tool chain: 1 the search path (an empty
// DirGCC), 2 the MinGW folder beside the program, 3 any other folder.
long long CompilerModeOf(const FoundCompiler& found, const std::string& programDir);

// The tool chain a build takes by itself when the settings name none that works, so that
// no pupil has to choose one before the first build.
struct CompilerPick {
  FoundCompiler found;
  long long mode = 1;  // the settings' mode for it: 1 the search path, 2 the program's MinGW, 3 a folder
  std::size_t choices = 0;  // how many were found; the first is taken
};

// Nothing when `compilerDir` holds gcc, or is empty and gcc is on the search path, or when
// nothing is found; else the first tool chain FindCompilers lists (the program's own MinGW
// first, then the usual folders in their order, then the search path).
std::optional<CompilerPick> PickCompiler(const platform::OsValues& os,
                                         const std::string& compilerDir,
                                         const std::string& programDir, const std::string& path,
                                         const IsFile& isFile);

// The status bar's sentence about a tool chain taken by PickCompiler.
std::string PickedCompilerText(const CompilerPick& pick);

// The Russian text a build shows when its compiler could not be started:
// which program is missing, where it was looked for, what was found instead,
// ending with the question whether to open the settings window.
std::string NoCompilerText(const platform::OsValues& os, const std::string& compiler,
                           const std::string& compilerDir, const std::string& programDir,
                           const std::string& path, const std::vector<FoundCompiler>& found);

}  // namespace buildtools
