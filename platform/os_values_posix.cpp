// This build runs on Linux.
#include "platform/os_values.h"

namespace platform {

const OsValues& NativeValues() { return LinuxValues(); }

}  // namespace platform
