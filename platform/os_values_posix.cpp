// The system values of a POSIX build: Linux.
#include "platform/os_values.h"

namespace platform {

const OsValues& NativeValues() { return LinuxValues(); }

}  // namespace platform
