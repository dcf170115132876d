// The left gutter: bookmarks, line numbers, change marks and a separator before the fold marks.
#pragma once

class QsciScintilla;

// Bookmarks (24 px), line numbers (21 px, in a small font of their own), change
// marks (4 px), a 2 px separator. The colours come with the theme (editor_colours.h). The fold margin (10 px) comes last
// (SetUpFolding): 61 px in all while the numbers fit in 21 px. Each part is a
// Scintilla margin numbered in editor_ids.h; a new part is a new margin there.
void SetUpGutter(QsciScintilla& editor);

// The line numbers' own font size, in points, at the designed zoom.
int DesignedLineNumberPoints();
// Sets the line numbers' font size (1 at least); the caller fits the margin to it.
void SetLineNumberPoints(QsciScintilla& editor, int points);

// Digits shown for `lineCount` lines: at least 2.
int LineNumberDigits(long lineCount);
// Widens the line-number margin for `digits` digits in its present font (never under 21 px).
void FitLineNumberMargin(QsciScintilla& editor, int digits);
