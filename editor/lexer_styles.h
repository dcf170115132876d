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

// Comments gray, preprocessor lines green and bold, keywords blue, numbers red,
// strings and characters green, everything else black on white, in `font`.
// Code in inactive preprocessor branches is coloured like active code.
QsciLexerCPP* MakeCppLexer(QObject* parent, const QFont& font);

// Colours the lexer uses; the exporter reads the styles, not these.
// Comments: the system's grey-text colour (the palette's disabled text).
QColor CommentColour();
inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kRed(0xFF, 0x00, 0x00);
