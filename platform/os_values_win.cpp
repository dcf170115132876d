// The system values of a Windows build.
#include "platform/os_values.h"

namespace platform {

const OsValues& NativeValues() { return WindowsValues(); }

}  // namespace platform
