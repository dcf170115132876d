// The system's dark-mode setting: the current user's personalisation key in the registry.
#include <windows.h>

#include "platform/system_theme.h"

namespace platform {

std::optional<bool> SystemPrefersDarkApps() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;  // before Windows 10 1809, or never set
  return value == 0;
}

}  // namespace platform
