// The left gutter: bookmarks, line numbers, change marks and a separator before the fold marks.
#pragma once

class QsciScintilla;

// Bookmarks (24 px), line numbers (21 px on the button-face colour), change
// marks (4 px: modified yellow, saved green), a 2 px separator (white, then a
// gray line). The fold margin comes last (SetUpFolding).
void SetUpGutter(QsciScintilla& editor);

// Digits shown for `lineCount` lines: at least 2.
int LineNumberDigits(long lineCount);
// Widens the line-number margin for `digits` digits in its present font (never under 21 px).
void FitLineNumberMargin(QsciScintilla& editor, int digits);
