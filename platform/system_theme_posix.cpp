// The system's dark-mode setting: Linux desktops keep it in places of their own, so none is read.
#include "platform/system_theme.h"

namespace platform {

std::optional<bool> SystemPrefersDarkApps() { return std::nullopt; }

}  // namespace platform
