// The Windows and the Linux set of system values; both exist in every build so either can be
// composed.
#include "platform/os_values.h"

namespace platform {

const OsValues& WindowsValues() {
  static const OsValues values{
      .osTag = "win",
      .pathDelim = "\\",
      .binSubdir = "\\bin\\",
      .compileRunBatName = "compile_run.bat",
      .runBatName = "run.bat",
      .exeSuffix = ".exe",
      .programPrefix = "",
      .scriptLineEnd = "\r\n",
      .pathStyle = PathStyle::Windows,
  };
  return values;
}

const OsValues& LinuxValues() {
  static const OsValues values{
      .osTag = "lin",
      .pathDelim = "/",
      .binSubdir = "/bin/",
      .compileRunBatName = "compile_run.sh",
      .runBatName = "run.sh",
      .exeSuffix = "",
      .programPrefix = "./",
      .scriptLineEnd = "\n",
      .pathStyle = PathStyle::Linux,
  };
  return values;
}

}  // namespace platform
