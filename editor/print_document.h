// Printing the editor's text: coloured or black, with line numbers, a header on every page
// and long lines wrapped with a mark.
#pragma once

#include <QString>

class QPrinter;
class QsciScintillaBase;

// The header of every page: the file's name on the left, the date in the middle and
// "стр. N из M" on the right.
QString PageNumberText(int page, int pages);

// Prints the whole text onto `printer` (its page range, when one was chosen): in the
// editor's colours on white, or black on white when the printer's colour mode is
// grayscale. Returns the number of pages the whole text takes; 0 when the printer could
// not be started. The editor's own display is left as it was.
int PrintDocument(QsciScintillaBase& editor, QPrinter& printer, const QString& fileName,
                  const QString& date);
