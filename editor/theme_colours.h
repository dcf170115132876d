// Every colour of the light and the dark theme: the editor's text, gutter and marks, the panels'
// text roles and the dark window palette, in one table.
#pragma once

#include <QColor>
#include <QPalette>

enum class Theme { Light, Dark };

// The editor's colours. Text colours are chosen for at least 4.5:1 against the paper they sit on.
struct EditorColours {
  QColor text, paper;
  QColor comment, preprocessor, keyword, number, string;
  QColor lineNumberText, lineNumberPaper;
  QColor separatorLight, separatorDark;  // the two pixels between change marks and fold marks
  QColor foldMarkLine, foldMarkFill, foldMarginPaper, foldText;
  QColor modifiedMark, savedMark;
  QColor bookmarkText, bookmarkBack;
  QColor caret, caretLine, selectionText, selectionPaper;
  QColor findMatch, wordMark;  // drawn under the text, half transparent
  int findMatchAlpha = 110, wordMarkAlpha = 80;
  QColor error, warning;  // gutter marks and wavy underlines
};

// The light theme keeps the system's grey text (comments), button face (line numbers) and
// selection colours from `system` (the palette the program started with) while they stay
// readable; otherwise, and in the dark theme, the table's own colours are used.
EditorColours EditorColoursOf(Theme theme, const QPalette& system);

// Text roles of the panels (compiler messages, find bar, windows) drawn on `PanelPaper`.
enum class PanelRole {
  Text,
  Paper,
  Command,  // a tool's command line
  Failure,  // a tool that could not run
  Result,   // the build's last line
  Error,
  Warning,
  Note,
  Output,        // other output of the tools
  Dimmed,        // lines folded under a message
  Hint,          // "Подсказка: ..."
  FoldHead,      // "Примечания о других файлах"
  Problem,       // the find bar's "Не найдено"
  Link,          // a clickable-looking label
  RemovedPaper,  // lines only in the left text of a comparison
  AddedPaper,    // lines only in the right text of a comparison
};
QColor PanelColourOf(Theme theme, PanelRole role);

// The dark palette for the whole application (drawn with the Fusion style).
QPalette DarkPalette();

// WCAG 2 contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
