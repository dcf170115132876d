// Which lines of two texts differ: those outside a longest common run of lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace linediff {

// For each line of `left` and of `right`: true when it is not matched by a line of
// the other text (changed, added or removed). Lines are matched in order, as many as
// possible. Past `maxCells` (the product of the unmatched middle parts' line counts)
// the middle is marked whole, so that time and memory stay bounded.
struct Marks {
  std::vector<bool> left;
  std::vector<bool> right;
};
Marks DifferentLines(const std::vector<std::string>& left, const std::vector<std::string>& right,
                     std::size_t maxCells = std::size_t{4} << 20);

}  // namespace linediff
