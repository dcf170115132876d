// The left gutter: bookmarks, line numbers, change marks and a separator before the fold marks.
#include "editor/gutter.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPalette>
#include <string>

#include "editor/editor_ids.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"

using namespace editor_ids;

namespace {

constexpr int kBookmarkWidth = 24;
constexpr int kLineNumberWidth = 21;
constexpr int kChangeWidth = 4;
// Line numbers have a font of their own, which the font-size commands leave alone.
constexpr int kLineNumberPoints = 8;
const QColor kModifiedColour(252, 233, 0);
const QColor kSavedColour(0x00, 0x80, 0x00);
const QColor kBookmarkColour(0x00, 0x00, 0x80);

void SetMarkerColours(QsciScintilla& editor, int marker, const QColor& fore, const QColor& back) {
  editor.SendScintilla(Sb::SCI_MARKERSETFORE, static_cast<unsigned long>(marker), fore);
  editor.SendScintilla(Sb::SCI_MARKERSETBACK, static_cast<unsigned long>(marker), back);
}

}  // namespace

void SetUpGutter(QsciScintilla& editor) {
  Sci(editor, Sb::SCI_SETMARGINS, kMarginCount);
  Sci(editor, Sb::SCI_SETMARGINLEFT, 0, 0);

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kBookmarkMargin, Sb::SC_MARGIN_SYMBOL);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kBookmarkMargin, kBookmarkWidth);
  Sci(editor, Sb::SCI_SETMARGINMASKN, kBookmarkMargin, (1L << kBookmarkCount) - 1);
  for (int n = 0; n < kBookmarkCount; ++n) {
    Sci(editor, Sb::SCI_MARKERDEFINE, kFirstBookmarkMarker + n, Sb::SC_MARK_CHARACTER + '0' + n);
    SetMarkerColours(editor, kFirstBookmarkMarker + n, Qt::white, kBookmarkColour);
  }

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kLineNumberMargin, Sb::SC_MARGIN_NUMBER);
  Sci(editor, Sb::SCI_SETMARGINMASKN, kLineNumberMargin, 0);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kLineNumberMargin, kLineNumberWidth);
  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  editor.SendScintilla(Sb::SCI_STYLESETBACK, static_cast<unsigned long>(Sb::STYLE_LINENUMBER),
                       buttonFace);
  editor.SendScintilla(Sb::SCI_STYLESETFORE, static_cast<unsigned long>(Sb::STYLE_LINENUMBER),
                       QColor(Qt::black));
  QFont numbersFont = EditorFont();
  numbersFont.setPointSize(kLineNumberPoints);
  editor.setMarginsFont(numbersFont);

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kChangeMargin, Sb::SC_MARGIN_SYMBOL);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kChangeMargin, kChangeWidth);
  Sci(editor, Sb::SCI_SETMARGINMASKN, kChangeMargin,
      (1L << kModifiedMarker) | (1L << kSavedMarker));
  Sci(editor, Sb::SCI_MARKERDEFINE, kModifiedMarker, Sb::SC_MARK_FULLRECT);
  SetMarkerColours(editor, kModifiedMarker, kModifiedColour, kModifiedColour);
  Sci(editor, Sb::SCI_MARKERDEFINE, kSavedMarker, Sb::SC_MARK_FULLRECT);
  SetMarkerColours(editor, kSavedMarker, kSavedColour, kSavedColour);
  Sci(editor, Sb::SCI_MARKERDEFINE, kTrimMarker, Sb::SC_MARK_EMPTY);

  for (int margin : {kSeparatorWhiteMargin, kSeparatorGrayMargin}) {
    Sci(editor, Sb::SCI_SETMARGINTYPEN, margin, Sb::SC_MARGIN_COLOUR);
    Sci(editor, Sb::SCI_SETMARGINWIDTHN, margin, 1);
    Sci(editor, Sb::SCI_SETMARGINMASKN, margin, 0);
  }
  editor.SendScintilla(Sb::SCI_SETMARGINBACKN, static_cast<unsigned long>(kSeparatorWhiteMargin),
                       QColor(Qt::white));
  editor.SendScintilla(Sb::SCI_SETMARGINBACKN, static_cast<unsigned long>(kSeparatorGrayMargin),
                       QColor(Qt::gray));
}

int LineNumberDigits(long lineCount) {
  int digits = 1;
  for (long n = lineCount; n >= 10; n /= 10) ++digits;
  return digits < 2 ? 2 : digits;
}

void FitLineNumberMargin(QsciScintilla& editor, int digits) {
  const std::string nines(static_cast<std::size_t>(digits), '9');
  const long textWidth =
      SciText(editor, Sb::SCI_TEXTWIDTH, Sb::STYLE_LINENUMBER, nines.c_str()) + 6;
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kLineNumberMargin,
      textWidth > kLineNumberWidth ? textWidth : kLineNumberWidth);
}
