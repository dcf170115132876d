// Printed rows: every character of every line on some row, long lines wrapped at blanks.
#include "editor/print_layout.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace {

TEST(PrintLayout, EveryCharacterLandsOnExactlyOneRow) {
  const QString longLine = QString(QStringLiteral("слово ")).repeated(2000);  // 12,000 characters
  const struct {
    const char* name;
    std::vector<QString> lines;
    int columns;
    std::vector<PrintRow> expected;  // empty: only the coverage is checked
  } cases[] = {
      {"short lines and an empty one",
       {QStringLiteral("int a;"), QString(), QStringLiteral("}")},
       20,
       {{0, 0, 6}, {1, 0, 0}, {2, 0, 1}}},
      {"a break after the last blank of the row",
       {QStringLiteral("aaaa bbbb cccc dddd")},
       12,
       {{0, 0, 10}, {0, 10, 19}}},
      {"no blank in the second half: a hard break",
       {QStringLiteral("ab cdefghijklmnop")},
       8,
       {{0, 0, 8}, {0, 8, 16}, {0, 16, 17}}},
      {"a surrogate pair is never cut",
       {QStringLiteral("abc\U0001F600d")},
       4,
       {{0, 0, 3}, {0, 3, 6}}},
      {"a 12,000-character line between two others",
       {QStringLiteral("до"), longLine, QStringLiteral("после")},
       90,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrintRow> rows = WrapLines(c.lines, c.columns);
    if (!c.expected.empty()) {
      EXPECT_EQ(rows, c.expected);
    }
    // Rows follow each other without gap or overlap, each within the width.
    std::size_t r = 0;
    for (int line = 0; line < static_cast<int>(c.lines.size()); ++line) {
      int at = 0;
      do {
        ASSERT_LT(r, rows.size());
        EXPECT_EQ(rows[r].line, line);
        EXPECT_EQ(rows[r].from, at);
        EXPECT_LE(rows[r].to - rows[r].from, c.columns);
        at = rows[r].to;
        ++r;
      } while (at < c.lines[static_cast<std::size_t>(line)].size());
    }
    EXPECT_EQ(r, rows.size());
  }
  // The long line takes about 12,000 / 90 rows, not one page's worth.
  const std::vector<PrintRow> rows = WrapLines({longLine}, 90);
  EXPECT_GE(rows.size(), 134u);
  EXPECT_LE(rows.size(), 140u);
}

TEST(PrintLayout, PagesAreTheRowsDividedRoundedUp) {
  EXPECT_EQ(PageCount(0, 60), 1);
  EXPECT_EQ(PageCount(60, 60), 1);
  EXPECT_EQ(PageCount(61, 60), 2);
  EXPECT_EQ(PageCount(12000, 60), 200);
}

}  // namespace
