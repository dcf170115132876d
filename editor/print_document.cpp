// Lays the styled text out in rows of the page's width and draws it page by page.
#include "editor/print_document.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintillabase.h>

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>

#include "editor/lexer_styles.h"
#include "editor/print_layout.h"
#include "editor/sci_call.h"

namespace {

// One point smaller than on the screen: 12 - 1 = 11 points.
constexpr int kPrintPoints = kEditorFontPoints - 1;

// A printed line: its characters, tabs made blanks, and the style of each.
struct Line {
  // Both members keep the same length, counted in UTF-16 units, because PaintDocument uses one
  // index for the character and its style.
  QString text;
  std::vector<unsigned char> styles;
};

// Starts with one line and adds one at each LF, so an empty text gives one empty line and "a\nb\n"
// gives three, the last of them empty.
std::vector<Line> SplitStyled(const PrintSource& source) {
  std::vector<Line> lines(1);
  const std::string& text = source.text;
  const int tab = std::max(1, source.tabWidth);
  std::size_t i = 0;
  while (i < text.size()) {
    Line& line = lines.back();
    const char c = text[i];
    if (c == '\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    // A CR is dropped without ending the line, so CR LF breaks once.
    if (c == '\r') {
      ++i;
      continue;
    }
    const unsigned char style = source.styles[i];
    if (c == '\t') {
      // Fills up to the next tab stop: with tabs of 4, a tab after 5 characters becomes 4 - 5 % 4
      // = 3 blanks, and one exactly on a stop becomes 4.
      const int blanks = tab - static_cast<int>(line.text.size()) % tab;
      line.text.append(QString(blanks, u' '));
      line.styles.insert(line.styles.end(), static_cast<std::size_t>(blanks), style);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    // The run is gathered before decoding so that the bytes of a multi-byte character are
    // converted together rather than one at a time.
    while (end < text.size() && source.styles[end] == style && text[end] != '\n' &&
           text[end] != '\r' && text[end] != '\t') {
      ++end;
    }
    const QString piece = QString::fromUtf8(text.data() + i, static_cast<qsizetype>(end - i));
    line.text.append(piece);
    // Styles come per byte but are stored per UTF-16 unit, hence piece.size() and not end - i: a
    // Cyrillic letter takes two bytes and gets one entry.
    line.styles.insert(line.styles.end(), static_cast<std::size_t>(piece.size()), style);
    i = end;
  }
  return lines;
}

// Whether a style is drawn bold: QScintilla keeps a QFont's weight negated.
bool IsBold(const QsciLexerCPP& lexer, int style) { return lexer.font(style).bold(); }

}  // namespace

QString PageNumberText(int page, int pages) {
  return QStringLiteral("стр. %1 из %2").arg(page).arg(pages);
}

PrintSource TakePrintSource(QsciScintillaBase& editor, const EditorColours& colours,
                            const QString& fileName, const QString& date) {
  PrintSource source;
  source.fileName = fileName;
  source.date = date;
  source.fontFamily = EditorFontFamily();
  source.tabWidth = static_cast<int>(Sci(editor, Sb::SCI_GETTABWIDTH));
  // The print's own lexer colours: the screen's may be the dark theme's.
  QFont font(source.fontFamily, kPrintPoints);
  // Without a parent the lexer belongs to this pointer and is gone on return, which is why its
  // colours and weights are copied into the source.
  std::unique_ptr<QsciLexerCPP> lexer(MakeCppLexer(nullptr, font));
  SetLexerColours(*lexer, {colours.text, colours.paper, colours.comment, colours.preprocessor,
                           colours.keyword, colours.number, colours.string});
  // A style is one byte, so filling all 256 entries lets PaintDocument index the tables with
  // whatever style it meets.
  for (int style = 0; style < 256; ++style) {
    source.colours[static_cast<std::size_t>(style)] = lexer->color(style);
    source.bold[static_cast<std::size_t>(style)] = IsBold(*lexer, style);
  }
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  // Scintilla styles text lazily, as it comes into view. This forces styling to the end of the
  // document and must precede the copy, or text not yet shown would come without its styles.
  Sci(editor, Sb::SCI_COLOURISE, 0, -1);
  // The message writes a character byte and a style byte for each position, then two zero bytes: a
  // document of 3 bytes needs 8.
  std::vector<char> styled(2 * static_cast<std::size_t>(length) + 2);
  editor.SendScintilla(Sb::SCI_GETSTYLEDTEXT, 0, length, styled.data());
  source.text.resize(static_cast<std::size_t>(length));
  source.styles.resize(static_cast<std::size_t>(length));
  for (std::size_t k = 0; k < static_cast<std::size_t>(length); ++k) {
    source.text[k] = styled[2 * k];
    source.styles[k] = static_cast<unsigned char>(styled[2 * k + 1]);
  }
  return source;
}

int PaintDocument(const PrintSource& source, QPrinter& printer, const std::atomic<bool>* cancel) {
  const bool colour = printer.colorMode() == QPrinter::Color;
  QPainter painter;
  if (!painter.begin(&printer)) return 0;

  QFont headerFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  headerFont.setPointSizeF(9);
  painter.setFont(headerFont);
  // Measured through the painter after it has begun on the printer, so the height is in the
  // printer's units.
  const int headerHeight = painter.fontMetrics().height();
  const QRect page(0, 0, painter.device()->width(), painter.device()->height());
  const QRect header(page.left(), page.top(), page.width(), headerHeight);
  QRect body = page;
  // Leaves a gap of about one header height, with the rule drawn in its middle. For a height of 20
  // the header ends at 19, the rule lies at 29 and the body starts at 39.
  body.setTop(header.bottom() + headerHeight);

  QFont plain(source.fontFamily, kPrintPoints);
  plain.setStyleHint(QFont::TypeWriter);
  plain.setFixedPitch(true);
  QFont bold = plain;
  bold.setBold(true);
  painter.setFont(plain);
  // The device is passed so that widths match the printer's resolution, not the screen's.
  const QFontMetricsF metrics = QFontMetricsF(painter.font(), painter.device());
  // The floor of 1, here and for the line height, keeps the divisions below from dividing by zero.
  const qreal charWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
  const qreal lineHeight = std::max<qreal>(1, metrics.lineSpacing());

  const std::vector<Line> lines = SplitStyled(source);
  // The widest line number sets the gutter for the whole print: 250 lines have 3 digits, which
  // makes a gutter of 5 characters.
  const int digits = static_cast<int>(QString::number(lines.size()).size());
  // The numbers right-aligned one blank before the text, with one blank before the widest.
  const qreal gutter = (digits + 2) * charWidth;
  // WrapLines raises the value to at least 2, so a very narrow page still yields rows.
  const int columns = static_cast<int>((body.width() - gutter) / charWidth);
  const int rowsPerPage = static_cast<int>(body.height() / lineHeight);
  std::vector<QString> texts;
  texts.reserve(lines.size());
  for (const Line& line : lines) texts.push_back(line.text);
  const std::vector<PrintRow> rows = WrapLines(texts, columns);
  // Counts the pages of the whole text, even when a range is printed, so the header's total and
  // the return value do not depend on the range.
  const int pages = PageCount(rows.size(), rowsPerPage);
  const QColor numberColour(0x6D, 0x6D, 0x6D);

  // QPrinter reports 0 for a range that was not set; then printing runs from page 1 to the last.
  // An end beyond the text is cut to the last page.
  const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int last = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
  bool firstDrawn = true;
  for (int n = first; n <= last; ++n) {
    // Checked once per page, so a cancelled print finishes the page being drawn before it aborts.
    if (cancel != nullptr && cancel->load()) {
      printer.abort();
      return 0;
    }
    // Beginning the painter has already opened the first sheet, so newPage is called only between
    // pages; calling it for the first would put out a blank sheet.
    if (!firstDrawn && !printer.newPage()) break;
    firstDrawn = false;
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, source.fileName);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter, source.date);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, PageNumberText(n, pages));
    const int ruleY = header.bottom() + headerHeight / 2;
    painter.drawLine(page.left(), ruleY, page.right(), ruleY);

    // n counts pages of the whole text, so with 60 rows a page, page 3 starts at row 120 even when
    // it is the first one printed.
    const std::size_t from =
        static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(rowsPerPage);
    const std::size_t to = std::min(rows.size(), from + static_cast<std::size_t>(rowsPerPage));
    for (std::size_t r = from; r < to; ++r) {
      const PrintRow& row = rows[r];
      const Line& line = lines[static_cast<std::size_t>(row.line)];
      // drawText at a point takes the baseline, not the top of the row, hence the added ascent.
      const qreal baseline = body.top() + (r - from) * lineHeight + metrics.ascent();
      // Only a line's first row starts at character 0, so wrapped continuation rows carry no
      // number.
      if (row.from == 0) {
        painter.setFont(plain);
        painter.setPen(colour ? numberColour : QColor(Qt::black));
        const QString number = QString::number(row.line + 1);
        // In a gutter of 5 characters, number 7 starts at column 3 and 250 at column 1; both end
        // one blank before the text at column 5.
        painter.drawText(QPointF(body.left() + gutter - (number.size() + 1) * charWidth, baseline),
                         number);
      }
      // Runs of one style, each at its own column so that bold text cannot push the rest.
      for (int k = row.from; k < row.to;) {
        const unsigned char style = line.styles[static_cast<std::size_t>(k)];
        int end = k + 1;
        while (end < row.to && line.styles[static_cast<std::size_t>(end)] == style) ++end;
        painter.setFont(source.bold[style] ? bold : plain);
        painter.setPen(colour ? source.colours[style] : QColor(Qt::black));
        // The column counts from the start of the row, not of the line, so continuation rows begin
        // at the same left edge as the first.
        painter.drawText(QPointF(body.left() + gutter + (k - row.from) * charWidth, baseline),
                         line.text.mid(k, end - k));
        k = end;
      }
    }
  }
  painter.end();
  return pages;
}
