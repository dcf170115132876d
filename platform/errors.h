// Exceptions that the core raises; their what() is the text the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A file could not be opened, created or written. Messages read
// "Не удалось открыть файл «NAME»: REASON" or "Не удалось создать файл «NAME»: REASON".
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A directory could not be entered.
class InOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A string-list index outside 0..Count (message "Недопустимый номер строки списка: N").
class IndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A child process could not be started (missing program, no terminal, empty command).
class ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Nothing on this system can show a child's console (no terminal emulator, no
// console runner): an installation problem, which even the otherwise silent
// compile and run commands report.
class ConsoleUnavailableError : public ProcessError {
 public:
  using ProcessError::ProcessError;
};

// "Не удалось открыть файл «NAME»: REASON"
std::string OpenFileMessage(const std::string& name, const std::string& reason);
// The reasons ReadWholeFile gives for what it refuses to read.
std::string NotRegularReason();
std::string TooLargeReason(unsigned long long maxBytes);
// "Не удалось создать файл «NAME»: REASON"
std::string CreateFileMessage(const std::string& name, const std::string& reason);

}  // namespace platform
