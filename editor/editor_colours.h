// Puts a theme's colours on the editor: text styles, gutter, marks, highlights, caret and
// selection.
#pragma once

#include "editor/theme_colours.h"

class QsciScintilla;
class QsciLexerCPP;

// Every colour the editor draws with; the lexer is the editor's own. Only styles change: the
// text is neither styled again nor laid out again.
void ApplyEditorColours(QsciScintilla& editor, QsciLexerCPP& lexer, const EditorColours& colours);
