// Which lines of two texts differ, as the comparison of a recovery copy with its file marks them.
#include "app/line_diff.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// "x" = a line marked as differing, "." = a matched one.
std::string Shape(const std::vector<bool>& marks) {
  // Marks turned into text make a failed comparison show at a glance which lines are wrong.
  std::string shape;
  for (bool m : marks) shape += m ? 'x' : '.';
  return shape;
}

TEST(LineDiff, MarksChangedAddedAndRemovedLines) {
  struct Case {
    const char* what;
    Lines left, right;
    const char* leftShape;
    const char* rightShape;
    // Cases that leave this out get 4194304 cells. The last case sets 3: its equal first and last
    // lines are still matched, but the middle, two lines against two, exceeds the bound and is
    // marked whole on both sides.
    std::size_t maxCells = std::size_t{4} << 20;
  } const cases[] = {
      {"same", {"a", "b"}, {"a", "b"}, "..", ".."},
      {"both empty", {}, {}, "", ""},
      {"one empty", {"a", "b"}, {}, "xx", ""},
      {"one line changed", {"a", "b", "c"}, {"a", "B", "c"}, ".x.", ".x."},
      {"line added", {"a", "c"}, {"a", "b", "c"}, "..", ".x."},
      {"line removed at the start", {"a", "b", "c"}, {"b", "c"}, "x..", ".."},
      {"lines moved: the longest run stays matched",
       {"1", "2", "3", "4", "5"},
       {"4", "1", "2", "3", "5"},
       "...x.",
       "x...."},
      {"repeated lines", {"}", "}", "x", "}"}, {"}", "x", "}", "}"}, ".x..", "..x."},
      {"past the bound the middle is marked whole",
       {"a", "1", "2", "z"},
       {"a", "2", "1", "z"},
       ".xx.",
       ".xx.",
       3},
  };
  for (const Case& c : cases) {
    const linediff::Marks marks = linediff::DifferentLines(c.left, c.right, c.maxCells);
    EXPECT_EQ(Shape(marks.left), c.leftShape) << c.what;
    EXPECT_EQ(Shape(marks.right), c.rightShape) << c.what;
  }
}

}  // namespace
