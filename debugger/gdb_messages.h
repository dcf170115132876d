// gdb's error messages told in Russian for the pupil.
#pragma once

#include <string>

namespace debugger {

// The Russian text for gdb's ^error message; a message it does not know is given
// after "Отладчик сообщает: ", as gdb wrote it.
std::string TranslateGdbError(const std::string& message);

}  // namespace debugger
