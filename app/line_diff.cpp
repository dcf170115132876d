// Which lines of two texts differ: those outside a longest common run of lines.
#include "app/line_diff.h"

#include <algorithm>
#include <cstdint>

namespace linediff {

Marks DifferentLines(const std::vector<std::string>& left, const std::vector<std::string>& right,
                     std::size_t maxCells) {
  Marks marks{std::vector<bool>(left.size(), true), std::vector<bool>(right.size(), true)};
  // The same lines at the start and at the end need no table.
  std::size_t head = 0;
  while (head < left.size() && head < right.size() && left[head] == right[head]) {
    marks.left[head] = marks.right[head] = false;
    ++head;
  }
  std::size_t tail = 0;
  while (tail < left.size() - head && tail < right.size() - head &&
         left[left.size() - 1 - tail] == right[right.size() - 1 - tail]) {
    marks.left[left.size() - 1 - tail] = marks.right[right.size() - 1 - tail] = false;
    ++tail;
  }
  const std::size_t n = left.size() - head - tail;
  const std::size_t m = right.size() - head - tail;
  if (n == 0 || m == 0 || n * m > maxCells) return marks;
  // lengths[i][j]: the longest common run of left[head+i..] and right[head+j..].
  std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
    return lengths[i * (m + 1) + j];
  };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = left[head + i] == right[head + j] ? at(i + 1, j + 1) + 1
                                                   : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (left[head + i] == right[head + j]) {
      marks.left[head + i] = marks.right[head + j] = false;
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return marks;
}

}  // namespace linediff
