// Lays the text out page by page with Scintilla's own printing, twice: to count, then to draw.
#include "editor/print_document.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <vector>

#include "editor/sci_call.h"

namespace {

// The print settings of the editor, put back when printing ends however it ends.
class PrintSettings {
 public:
  PrintSettings(QsciScintillaBase& editor, bool colour) : editor_(editor) {
    wrapFlags_ = Sci(editor, Sb::SCI_GETWRAPVISUALFLAGS);
    Sci(editor, Sb::SCI_SETPRINTCOLOURMODE,
        colour ? Sb::SC_PRINT_COLOURONWHITE : Sb::SC_PRINT_BLACKONWHITE);
    Sci(editor, Sb::SCI_SETPRINTWRAPMODE, Sb::SC_WRAP_WORD);
    // A wrapped line ends with an arrow, and its continuation starts with one.
    Sci(editor, Sb::SCI_SETWRAPVISUALFLAGS,
        Sb::SC_WRAPVISUALFLAG_END | Sb::SC_WRAPVISUALFLAG_START);
    Sci(editor, Sb::SCI_SETPRINTMAGNIFICATION, -1);
  }
  ~PrintSettings() { Sci(editor_, Sb::SCI_SETWRAPVISUALFLAGS, wrapFlags_); }
  PrintSettings(const PrintSettings&) = delete;
  PrintSettings& operator=(const PrintSettings&) = delete;

 private:
  QsciScintillaBase& editor_;
  long wrapFlags_ = 0;
};

// Where each page starts in the text, laid out on `body` without drawing.
std::vector<long> PageStarts(QsciScintillaBase& editor, QPainter& painter, const QRect& body) {
  std::vector<long> starts;
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  long pos = 0;
  do {
    starts.push_back(pos);
    const long next = editor.SendScintilla(Sb::SCI_FORMATRANGE, 0, &painter, body, pos, length);
    if (next <= pos) break;  // nothing fits: never loop for ever
    pos = next;
  } while (pos < length);
  return starts;
}

}  // namespace

QString PageNumberText(int page, int pages) {
  return QStringLiteral("стр. %1 из %2").arg(page).arg(pages);
}

int PrintDocument(QsciScintillaBase& editor, QPrinter& printer, const QString& fileName,
                  const QString& date) {
  const bool colour = printer.colorMode() == QPrinter::Color;
  PrintSettings settings(editor, colour);
  QPainter painter;
  if (!painter.begin(&printer)) return 0;

  QFont headerFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  headerFont.setPointSizeF(9);
  painter.setFont(headerFont);
  const int lineHeight = painter.fontMetrics().height();
  const QRect page(0, 0, painter.device()->width(), painter.device()->height());
  const QRect header(page.left(), page.top(), page.width(), lineHeight);
  QRect body = page;
  body.setTop(header.bottom() + lineHeight);

  const std::vector<long> starts = PageStarts(editor, painter, body);
  const int pages = static_cast<int>(starts.size());
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int last = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
  bool firstDrawn = true;
  for (int n = first; n <= last; ++n) {
    if (!firstDrawn && !printer.newPage()) break;
    firstDrawn = false;
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, fileName);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter, date);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, PageNumberText(n, pages));
    const int ruleY = header.bottom() + lineHeight / 2;
    painter.drawLine(page.left(), ruleY, page.right(), ruleY);
    editor.SendScintilla(Sb::SCI_FORMATRANGE, 1, &painter, body, starts[n - 1], length);
  }
  painter.end();
  return pages;
}
