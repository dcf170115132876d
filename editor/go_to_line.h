// Moving the caret to a line by its number, and the caret's position as the status bar shows it.
#pragma once

#include <QString>

class QsciScintillaBase;

// The 1-based line to go to: numbers below 1 go to the first line, numbers past
// the last line to the last one.
int TargetLine(long long requested, int lastLine);

// Caret to the start of the 1-based line, unfolded and centred in the window.
void GoToLine(QsciScintillaBase& editor, int line);

// "Стр 12, Стлб 5", with " (выделено: 7)" when characters are selected.
QString CaretPositionText(long line, long column, long selectedChars);
// The same for the editor's caret: line and column counted from 1, the column
// on screen (past the end of a line too).
QString CaretPositionOf(const QsciScintillaBase& editor);
