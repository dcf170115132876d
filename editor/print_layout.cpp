// Wraps printed lines at blanks or at the page's width and counts the pages they fill.
#include "editor/print_layout.h"

#include <algorithm>

std::vector<PrintRow> WrapLines(const std::vector<QString>& lines, int columns) {
  // At least 2 columns, so that stepping back from a surrogate pair below still leaves a character
  // in the row and the loop moves on.
  columns = std::max(columns, 2);
  std::vector<PrintRow> rows;
  rows.reserve(lines.size());
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    const QString& text = lines[static_cast<std::size_t>(line)];
    const int length = static_cast<int>(text.size());
    int from = 0;
    do {
      int to = std::min(length, from + columns);
      if (to < length) {
        // With 10 columns from 0, a blank at index 5 breaks the row at 6; one at index 4 is too
        // early, and the row keeps all 10.
        int blank = to;
        while (blank > from + columns / 2 && text[blank - 1] != u' ') --blank;
        if (blank > from + columns / 2) to = blank;
        if (text[to - 1].isHighSurrogate() && text[to].isLowSurrogate()) --to;
      }
      rows.push_back({line, from, to});
      from = to;
    } while (from < length);
  }
  return rows;
}

int PageCount(std::size_t rows, int rowsPerPage) {
  rowsPerPage = std::max(rowsPerPage, 1);
  const auto per = static_cast<std::size_t>(rowsPerPage);
  // Rounds up: 121 rows at 60 a page take 3 pages.
  return std::max(1, static_cast<int>((rows + per - 1) / per));
}
