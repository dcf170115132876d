// The left gutter: bookmarks, line numbers, change marks and a separator before the fold marks.
#include "editor/gutter.h"

#include <Qsci/qsciscintilla.h>

#include <string>

#include "editor/editor_ids.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"

using namespace editor_ids;

namespace {

// Lays out the margins left of the text and sizes the one with line numbers. SetUpGutter gives
// each margin its type, width and marker mask; the masks decide which markers a margin draws, and
// so keep bookmarks apart from change marks. A change of font size does not resize the margin:
// FitLineNumberMargin has to follow SetLineNumberPoints, with a digit count such as
// LineNumberDigits returns.
constexpr int kBookmarkWidth = 24;
constexpr int kLineNumberWidth = 21;
constexpr int kChangeWidth = 4;
// Line numbers have a font of their own, which the font-size commands leave alone.
constexpr int kLineNumberPoints = 8;

}  // namespace

void SetUpGutter(QsciScintilla& editor) {
  // Comes first, since Scintilla ignores settings for margins beyond the count.
  Sci(editor, Sb::SCI_SETMARGINS, kMarginCount);
  Sci(editor, Sb::SCI_SETMARGINLEFT, 0, 0);

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kBookmarkMargin, Sb::SC_MARGIN_SYMBOL);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kBookmarkMargin, kBookmarkWidth);
  // Sets the lowest kBookmarkCount bits, so it relies on the bookmark markers being numbered from
  // 0.
  Sci(editor, Sb::SCI_SETMARGINMASKN, kBookmarkMargin, (1L << kBookmarkCount) - 1);
  for (int n = 0; n < kBookmarkCount; ++n) {
    // Each bookmark is drawn as its own digit, which works for n up to 9.
    Sci(editor, Sb::SCI_MARKERDEFINE, kFirstBookmarkMarker + n, Sb::SC_MARK_CHARACTER + '0' + n);
  }

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kLineNumberMargin, Sb::SC_MARGIN_NUMBER);
  Sci(editor, Sb::SCI_SETMARGINMASKN, kLineNumberMargin, 0);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kLineNumberMargin, kLineNumberWidth);
  SetLineNumberPoints(editor, kLineNumberPoints);

  Sci(editor, Sb::SCI_SETMARGINTYPEN, kChangeMargin, Sb::SC_MARGIN_SYMBOL);
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kChangeMargin, kChangeWidth);
  Sci(editor, Sb::SCI_SETMARGINMASKN, kChangeMargin,
      (1L << kModifiedMarker) | (1L << kSavedMarker));
  Sci(editor, Sb::SCI_MARKERDEFINE, kModifiedMarker, Sb::SC_MARK_FULLRECT);
  Sci(editor, Sb::SCI_MARKERDEFINE, kSavedMarker, Sb::SC_MARK_FULLRECT);
  // Draws nothing, so lines can carry this marker unseen.
  Sci(editor, Sb::SCI_MARKERDEFINE, kTrimMarker, Sb::SC_MARK_EMPTY);

  for (int margin : {kSeparatorWhiteMargin, kSeparatorGrayMargin}) {
    Sci(editor, Sb::SCI_SETMARGINTYPEN, margin, Sb::SC_MARGIN_COLOUR);
    Sci(editor, Sb::SCI_SETMARGINWIDTHN, margin, 1);
    Sci(editor, Sb::SCI_SETMARGINMASKN, margin, 0);
  }
}

int DesignedLineNumberPoints() { return kLineNumberPoints; }

void SetLineNumberPoints(QsciScintilla& editor, int points) {
  // The colours of the numbers stay: setMarginsFont sets the style's font only.
  QFont numbersFont = EditorFont();
  // QFont accepts only sizes above zero.
  numbersFont.setPointSize(points > 0 ? points : 1);
  editor.setMarginsFont(numbersFont);
}

int LineNumberDigits(long lineCount) {
  int digits = 1;
  // One more digit for each division by ten: 1000 gives 4.
  for (long n = lineCount; n >= 10; n /= 10) ++digits;
  return digits < 2 ? 2 : digits;
}

void FitLineNumberMargin(QsciScintilla& editor, int digits) {
  // Measured in the line-number style, so the font must be set before. A negative count would
  // become a huge string length.
  const std::string nines(static_cast<std::size_t>(digits), '9');
  const long textWidth =
      SciText(editor, Sb::SCI_TEXTWIDTH, Sb::STYLE_LINENUMBER, nines.c_str()) + 6;
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kLineNumberMargin,
      textWidth > kLineNumberWidth ? textWidth : kLineNumberWidth);
}
