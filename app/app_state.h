// The process-wide record of names, paths, the current file and the compiler location.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ini_file.h"
#include "platform/string_list.h"

struct TAppState {
  std::string ExePath;            // full path of the running executable
  std::string ProgramDir;         // directory part of ExePath, then PathDelim
  std::string CurrentFile;        // the edited file, exactly as it came; empty = none named yet
  std::string FileDir;            // directory part of CurrentFile, then PathDelim
  std::string FileExt;            // extension of the file last named for opening, dot included
  std::string OsTag;              // "win" / "lin"
  std::string PathDelim;          // "\" / "/"
  std::string BinSubdir;          // "\bin\" / "/bin/"
  std::string CompileRunBatName;  // "compile_run.bat" / "compile_run.sh"
  std::string RunBatName;         // "run.bat" / "run.sh"
  std::string CompilerDir;        // MinGW root; empty = tools from the search path
  std::string CompilerBinPrefix;  // recomputed by every compile and script command
  std::int64_t CompilerMode = 0;  // 1 search path, 2 built-in, 3 chosen directory, 0 nothing read
  std::string VersionText;
  // The user's own configuration folder, then PathDelim; where the user's copies of
  // gcc.ini, key_ccpp.ini and first.cpp go when the program's folder is read-only.
  // Empty: there is none, and the program's folder is used as it is.
  std::string UserConfigDir;
  std::unique_ptr<platform::IniFile> SettingsIni;     // only while gcc.ini is read or written
  std::unique_ptr<platform::StringList> FileLines;    // files pass through it to and from disk
  std::unique_ptr<platform::StringList> ScriptLines;  // scratch list of one template or script command
};

extern TAppState AppState;

// The version shown beside the toolbar and in the About window; the number is
// the project's version, kept in the top CMakeLists.txt alone.
#ifndef VELMOR_VERSION
#error "VELMOR_VERSION comes from the build (project VERSION)"
#endif
inline constexpr const char* kVersionText = "  [Версия " VELMOR_VERSION "]  ";
