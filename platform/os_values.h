// The values that differ between the Windows and the Linux build of the program.
#pragma once

#include <string>

namespace platform {

enum class PathStyle {
  Windows,  // delimiters "\", "/" and the drive delimiter ":"
  Linux,    // "/" only
};

// How command lines and scripts are written for a system.
struct OsValues {
  std::string osTag;              // "win" / "lin"
  std::string pathDelim;          // "\" / "/"
  std::string binSubdir;          // "\bin\" / "/bin/"
  std::string compileRunBatName;  // "compile_run.bat" / "compile_run.sh"
  std::string runBatName;         // "run.bat" / "run.sh"
  std::string exeSuffix;          // ".exe" / ""
  std::string programPrefix;      // how a program in the current directory is named: "" / "./"
  std::string scriptLineEnd;      // "\r\n" / "\n"
  PathStyle pathStyle;
};

const OsValues& WindowsValues();
const OsValues& LinuxValues();
// The values of the system this build runs on.
const OsValues& NativeValues();

}  // namespace platform
