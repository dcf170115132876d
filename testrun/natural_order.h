// Ordering names as people read them: "2" before "10", "Test" beside "test".
#pragma once

#include <string>
#include <string_view>

namespace testrun {

// True when `a` comes before `b`: runs of digits compare by their value ("2" < "10",
// "01" and "1" alike, then fewer leading zeros first), other bytes without regard
// to the case of Latin letters; names still equal then compare byte by byte, so
// that the order is total and never depends on the order names were found in.
bool NaturalLess(std::string_view a, std::string_view b);

// The name with Latin letters in lower case: the key under which names that
// differ only in case ("01.IN", "01.in") meet.
std::string FoldCase(std::string_view name);

}  // namespace testrun
