// The fixed values of the Windows and the Linux build, both available on either system.
#include "platform/os_values.h"

namespace platform {

const OsValues& WindowsValues() {
  static const OsValues values{"win",     "\\", "\\bin\\", "compile_run.bat", "run.bat",
                               ".exe",    "",   "\r\n",    PathStyle::Windows};
  return values;
}

const OsValues& LinuxValues() {
  static const OsValues values{"lin", "/",  "/bin/", "compile_run.sh", "run.sh",
                               "",    "./", "\n",    PathStyle::Linux};
  return values;
}

}  // namespace platform
