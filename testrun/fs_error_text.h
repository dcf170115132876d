// The Russian reason for a file-system error that std::filesystem reports.
#pragma once

#include <string>
#include <system_error>

namespace testrun {

// "доступ запрещён", "нет места на диске", ...; the system's own text for a rare one.
std::string FsErrorText(const std::error_code& ec);

}  // namespace testrun
