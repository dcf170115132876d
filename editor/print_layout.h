// Rows and pages of printed text: every line whole, wrapped onto as many rows as it needs.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

// One printed row: characters [from, to) of line `line` (0-based).
struct PrintRow {
  int line = 0;
  int from = 0;
  int to = 0;
  bool operator==(const PrintRow&) const = default;
};

// Splits each line into rows of at most `columns` characters (at least one row per line,
// an empty one for an empty line). A row breaks after its last blank when that blank lies in
// the row's second half, else at the column limit; a surrogate pair is never cut.
std::vector<PrintRow> WrapLines(const std::vector<QString>& lines, int columns);

// Pages of `rowsPerPage` rows that `rows` rows fill; a text with no rows still takes a page.
int PageCount(std::size_t rows, int rowsPerPage);
