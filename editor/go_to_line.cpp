// Moving the caret to a line by its number, and the caret's position as the status bar shows it.
#include "editor/go_to_line.h"

#include <algorithm>

#include "editor/find_in_editor.h"
#include "editor/sci_call.h"

// Converts between the 1-based line numbers people see and Scintilla's 0-based ones, for moving
// the caret and for describing its place. The last line is raised to at least 1 so that the
// clamp's bounds cannot cross: with 120 lines, 0 gives 1 and 500 gives 120.
int TargetLine(long long requested, int lastLine) {
  lastLine = std::max(lastLine, 1);
  return static_cast<int>(std::clamp<long long>(requested, 1, lastLine));
}

void GoToLine(QsciScintillaBase& editor, int line) {
  const long index = std::max(line - 1, 0);
  Sci(editor, Sb::SCI_GOTOLINE, index);
  CentreLine(editor, index);
}

QString CaretPositionText(long line, long column, long selectedChars) {
  QString text = QStringLiteral("Стр %1, Стлб %2").arg(line).arg(column);
  if (selectedChars > 0) text += QStringLiteral(" (выделено: %1)").arg(selectedChars);
  return text;
}

QString CaretPositionOf(const QsciScintillaBase& editor) {
  const long caret = Sci(editor, Sb::SCI_GETCURRENTPOS);
  const long line = Sci(editor, Sb::SCI_LINEFROMPOSITION, caret);
  const long virtualSpace =
      Sci(editor, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, Sci(editor, Sb::SCI_GETMAINSELECTION));
  // Virtual space adds the columns past the line's end: 3 past column 10 gives 13, shown as 14.
  const long column = Sci(editor, Sb::SCI_GETCOLUMN, caret) + virtualSpace;
  const long start = Sci(editor, Sb::SCI_GETSELECTIONSTART);
  const long end = Sci(editor, Sb::SCI_GETSELECTIONEND);
  // Counts characters, not bytes.
  const long selected = end > start ? Sci(editor, Sb::SCI_COUNTCHARACTERS, start, end) : 0;
  return CaretPositionText(line + 1, column + 1, selected);
}
