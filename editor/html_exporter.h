// The editor's coloured text as a complete HTML 4.01 Transitional document in UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

class EditorComponent;

// Renders the whole text of `editor` with the colours and boldness of its own
// styles: a document type declaration, a UTF-8 character-set declaration, the
// title, a body in black on the system window colour, and the text in a <pre>
// block (after one line break that readers drop) in Courier New at the HTML font size 3 (medium).
// Runs of equal look are merged; &, < and > become entities; each line break becomes "\n". Bytes
// that are not valid UTF-8, and control characters HTML does not allow, become U+FFFD. Styles the
// whole document first; time and memory grow linearly with the text.
QByteArray RenderHtmlDocument(EditorComponent& editor, const QString& title);
