// The exception of the formatter: its what() is the Russian text the user sees.
#pragma once

#include <stdexcept>

namespace formatter {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace formatter
