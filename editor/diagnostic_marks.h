// Marks of compiler messages in the source editor: a gutter mark and a wavy underline, red or
// amber. The mark is a flag, not the breakpoints' dot, and goes once its line is edited.
#pragma once

#include <string_view>

class QsciScintilla;

namespace diagnostic_marks {

enum class Severity { Error, Warning };

// Defines the markers and indicators; once per editor. From then on an edit of a marked
// line takes its mark and underline away: the message no longer speaks of that text.
void SetUp(QsciScintilla& editor);

// Whether `line` (from 0) has a compiler-message mark.
bool HasMark(const QsciScintilla& editor, int line);

// Marks `line` (from 0) at `column` (the editor's character column from 1, as
// buildtools::EditorColumnOf gives it for gcc's; 0 = the line's first non-blank character) and
// underlines the word there. Returns the gutter mark's handle, which follows the line as text is
// edited, or -1 when the line does not exist.
int Add(QsciScintilla& editor, int line, int column, Severity severity);

// The line (from 0) where the mark of `handle` is now, or -1.
int LineOf(const QsciScintilla& editor, int handle);

// Removes every compiler-message mark and underline.
void ClearAll(QsciScintilla& editor);

// The byte offset in a UTF-8 line of a character column (from 1): every
// character, a tab too, counts 1. Past the end gives the line's length.
std::size_t ByteOffsetOfColumn(std::string_view line, int column);

}  // namespace diagnostic_marks
