// Printing the editor's text: in the light theme's colours or black, with line numbers, a
// header on every page, and long lines wrapped onto as many rows as they need.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "editor/theme_colours.h"

class QPrinter;
class QsciScintillaBase;

// The header of every page: the file's name on the left, the date in the middle and
// "стр. N из M" on the right.
QString PageNumberText(int page, int pages);

// What a print needs, taken from the editor on the window's thread so that the pages can be
// laid out and drawn on another.
struct PrintSource {
  std::string text;                   // the document's bytes (UTF-8)
  std::vector<unsigned char> styles;  // the lexer's style of every byte
  int tabWidth = 4;
  std::array<QColor, 256> colours;  // per style, from the colours given, never the screen's
  std::array<bool, 256> bold{};
  QString fontFamily;
  QString fileName;  // for the header
  QString date;
};

// Styles the whole text and copies it with its styles; `colours` are those to print in (the
// light theme's, whatever the screen shows). Takes a few milliseconds for 20,000 lines.
PrintSource TakePrintSource(QsciScintillaBase& editor, const EditorColours& colours,
                            const QString& fileName, const QString& date);

// Draws the source onto `printer` (its page range, when one was chosen): in the source's
// colours on white, or black on white when the printer's colour mode is grayscale. Returns
// the number of pages the whole text takes; 0 when the printer could not be started or
// `cancel` became true. Safe on any thread: it touches no widget.
int PaintDocument(const PrintSource& source, QPrinter& printer,
                  const std::atomic<bool>* cancel = nullptr);
