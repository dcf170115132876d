// The editor's font and the colours of the C/C++ lexer.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QsciLexerCPP;
class QObject;

// The first installed family of "Courier New", "Consolas", "Liberation Mono",
// "DejaVu Sans Mono"; the system's fixed font family when none is installed.
QString EditorFontFamily();

// The editor's font: fixed pitch, 16 pixels high at 96 dots per inch (12 points).
QFont EditorFont();
inline constexpr int kEditorFontPoints = 12;

// The C/C++ lexer in `font`, preprocessor lines bold; code in inactive preprocessor branches is
// styled like active code. Its colours are set by SetLexerColours.
QsciLexerCPP* MakeCppLexer(QObject* parent, const QFont& font);

struct LexerColours {
  QColor text, paper, comment, preprocessor, keyword, number, string;
};
// Comments, preprocessor lines, keywords, numbers, strings and characters in their colours,
// everything else in the text colour, all on the paper.
void SetLexerColours(QsciLexerCPP& lexer, const LexerColours& colours);
