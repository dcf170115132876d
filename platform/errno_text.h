// A system error number's text in Russian, for the messages a pupil reads (Linux and other POSIX
// systems).
#pragma once

#include <string>

namespace platform {

// "доступ запрещён", "нет места на диске", ... for the errors files and processes
// meet; the system's own text for any other.
std::string ErrnoText(int error);

}  // namespace platform
