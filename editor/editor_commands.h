// Editing and navigation commands for which Scintilla has no single message.
#pragma once

#include <functional>

class QsciScintilla;

// Columns that block indent and unindent move a line by.
inline constexpr int kBlockIndent = 2;

// Breaks the line at the caret; the caret stays where it was.
void InsertLineBreakAfterCaret(QsciScintilla& editor);
// Indents (or unindents) every line that the selection touches, or the caret's line.
void IndentBlock(QsciScintilla& editor, bool indent);
// Tab: without a selection, spaces up to the start of the next word of the
// nearest non-empty line above; a tab stop when there is none.
void SmartTab(QsciScintilla& editor);
// The caret to the first (or last) fully visible line, in its column.
void MoveToPageEdge(QsciScintilla& editor, bool bottom, bool extend);
// Extends a column selection (starting one from the present selection) to
// where `move` takes the caret; `move` runs on an empty selection at the caret.
void ExtendColumnSelection(QsciScintilla& editor, const std::function<void()>& move);
// Sets bookmark n on the caret's line, or takes it away when it is already there.
void ToggleBookmark(QsciScintilla& editor, int n);
void GoToBookmark(QsciScintilla& editor, int n);
// The caret onto the bracket that pairs with the one at the caret (or, failing
// that, the one before it).
void GoToMatchingBracket(QsciScintilla& editor);
// SC_SEL_STREAM, SC_SEL_RECTANGLE or SC_SEL_LINES.
void SetSelectionMode(QsciScintilla& editor, int mode);
// Marks every whole-word, case-sensitive occurrence of the word at the caret.
// False (nothing marked) when the caret is not at a word.
bool MarkWordOccurrences(QsciScintilla& editor);
void ClearWordMarks(QsciScintilla& editor);
