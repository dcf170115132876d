// Whether the user chose dark windows in the system's own settings, where the system says so.
#pragma once

#include <optional>

namespace platform {

// Windows: the personalisation setting "apps use the dark mode" (true), the light mode (false),
// or nothing on a system without that setting. Linux: nothing (the desktops differ; the caller
// looks at the toolkit's palette instead).
std::optional<bool> SystemPrefersDarkApps();

}  // namespace platform
