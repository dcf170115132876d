// The debugger's marks in the source editor: breakpoints, the current line, and what a line changed.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "editor/theme_colours.h"

class QsciScintilla;

namespace debug_marks {

// The debugger's own colours, in one place (a dark theme gives other ones).
struct Colours {
  QColor breakpoint;
  QColor arrow;
  QColor currentLine;  // the background of the line where the program stands
  QColor crashLine;    // ... where it crashed
  QColor noteText;     // the values a line changed, shown under it
  QColor noteBack;
};
Colours DefaultColours();
// The colours for the theme in force (DefaultColours for the light one).
Colours ColoursFor(Theme theme);

// Defines the markers and the note style, and makes the bookmark margin take
// clicks (a click there toggles a breakpoint, see the window); again for new colours.
void SetUp(QsciScintilla& editor, const Colours& colours = DefaultColours());

// Breakpoints: a red dot in the bookmark margin that moves with its line as text is edited.
// Toggle returns whether the line has one now. Lines count from 0.
bool ToggleBreakpoint(QsciScintilla& editor, int line);
void SetBreakpoint(QsciScintilla& editor, int line, bool on);
bool HasBreakpoint(const QsciScintilla& editor, int line);
std::vector<int> BreakpointLines(const QsciScintilla& editor);
void ClearBreakpoints(QsciScintilla& editor);

// The line where the program stands: an arrow and a highlighted background,
// scrolled into view; `crash` colours the line as a crash's. -1 removes it.
void ShowCurrentLine(QsciScintilla& editor, int line, bool crash = false);
// The line of the current-line arrow, or -1.
int CurrentLine(const QsciScintilla& editor);

// What the executed line changed ("i = 3, sum = 6"), shown under that line until
// the next note; an empty text or -1 removes it.
void ShowLineNote(QsciScintilla& editor, int line, const QString& text);
QString LineNote(const QsciScintilla& editor, int line);

// Removes the arrow, the highlight and the note (the breakpoints stay).
void ClearRun(QsciScintilla& editor);

}  // namespace debug_marks
