// The editor's fixed design: options, indentation, brackets, gutter, folding, key map.
#pragma once

class QsciScintilla;
class QsciLexerCPP;

// Applies every design setting to a fresh editor and attaches `lexer`.
// Scintilla's own key map is emptied: the editor dispatches keys itself (key_bindings.h).
void ApplyDesignSettings(QsciScintilla& editor, QsciLexerCPP* lexer);

// Sets the size in points of every style but the line numbers, unchanged (0 and
// negative sizes included).
void SetAllStyleSizes(QsciScintilla& editor, int points);
