// gdb's printed values made readable for a pupil: Cyrillic strings, std::string and containers.
#pragma once

#include <string>
#include <string_view>

namespace debugger {

// gdb's text of a value, as it prints it with the target character set ASCII (every
// byte above 127 as an octal escape), to the text shown:
//  - strings and characters decoded (CP866 or UTF-8, see DecodeProgramBytes):
//    "\217\340\250" -> "При", -113 '\217' -> -113 'П';
//  - std::string printed without pretty printers (its raw structure) -> its text;
//  - raw std::map/std::set -> "std::map, элементов: N"; raw std::vector -> "std::vector {…}"
//    (the elements need a separate evaluation, see VectorElementsExpression);
//  - "<repeats N times>" -> "<повторяется N раз>".
// Anything it does not recognise is kept as it stands; malformed text never fails.
std::string DisplayValue(std::string_view gdbText);

// True when the value is a std::vector printed as its raw structure (no pretty printers).
bool IsRawVector(std::string_view gdbText);

// The expression whose value lists a raw vector's elements: *v._M_impl._M_start@N.
std::string VectorSizeExpression(std::string_view name);
std::string VectorElementsExpression(std::string_view name, unsigned long long count);

}  // namespace debugger
