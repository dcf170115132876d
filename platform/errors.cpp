// The texts of the file errors the core raises.
#include "platform/errors.h"

namespace platform {

std::string OpenFileMessage(const std::string& name, const std::string& reason) {
  return "Unable to open file \"" + name + "\": " + reason;
}

std::string CreateFileMessage(const std::string& name, const std::string& reason) {
  return "Unable to create file \"" + name + "\": " + reason;
}

}  // namespace platform
