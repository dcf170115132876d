// The texts of the file errors the core raises.
#include "platform/errors.h"

namespace platform {

// Builds file error messages from a name and a reason, and supplies two of the reasons.
std::string OpenFileMessage(const std::string& name, const std::string& reason) {
  return "Не удалось открыть файл «" + name + "»: " + reason;
}

std::string NotRegularReason() { return "не обычный файл (устройство, канал или сокет)"; }

std::string TooLargeReason(unsigned long long maxBytes) {
  // The shift divides by 1048576 and rounds down: 10485760 gives 10, and 1572864 gives 1.
  return "файл больше " + std::to_string(maxBytes >> 20) + " МБ";
}

std::string CreateFileMessage(const std::string& name, const std::string& reason) {
  return "Не удалось создать файл «" + name + "»: " + reason;
}

}  // namespace platform
