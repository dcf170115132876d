// This build runs on Windows.
#include "platform/os_values.h"

namespace platform {

const OsValues& NativeValues() { return WindowsValues(); }

}  // namespace platform
