// Puts a theme's colours on the editor: text styles, gutter, marks, highlights, caret and
// selection.
#include "editor/editor_colours.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>

#include "editor/editor_ids.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"

using namespace editor_ids;

namespace {

// The cast to unsigned long picks the SendScintilla overload that takes a QColor and packs it into
// the number Scintilla expects, so callers convert nothing themselves.
void StyleColours(QsciScintilla& editor, int style, const QColor& fore, const QColor& back) {
  editor.SendScintilla(Sb::SCI_STYLESETFORE, static_cast<unsigned long>(style), fore);
  editor.SendScintilla(Sb::SCI_STYLESETBACK, static_cast<unsigned long>(style), back);
}

void MarkerColours(QsciScintilla& editor, int marker, const QColor& fore, const QColor& back) {
  editor.SendScintilla(Sb::SCI_MARKERSETFORE, static_cast<unsigned long>(marker), fore);
  editor.SendScintilla(Sb::SCI_MARKERSETBACK, static_cast<unsigned long>(marker), back);
}

// A negative alpha leaves the indicator's opacity as it was, which the error and warning
// indicators use; zero is a real value and is sent.
void IndicatorColour(QsciScintilla& editor, int indicator, const QColor& colour, int alpha) {
  editor.SendScintilla(Sb::SCI_INDICSETFORE, static_cast<unsigned long>(indicator), colour);
  if (alpha >= 0) Sci(editor, Sb::SCI_INDICSETALPHA, indicator, alpha);
}

// Scintilla paints this colour on margins of type SC_MARGIN_COLOUR; on other types it does not
// show.
void MarginBack(QsciScintilla& editor, int margin, const QColor& colour) {
  editor.SendScintilla(Sb::SCI_SETMARGINBACKN, static_cast<unsigned long>(margin), colour);
}

}  // namespace

void ApplyEditorColours(QsciScintilla& editor, QsciLexerCPP& lexer, const EditorColours& c) {
  // The lexer's styles come first, then the rest one by one. SCI_STYLECLEARALL must stay out of
  // this function, as it would copy the default style over the lexer's colours.
  SetLexerColours(lexer,
                  {c.text, c.paper, c.comment, c.preprocessor, c.keyword, c.number, c.string});
  // The paper past the ends of the lines and the styles the lexer does not own.
  StyleColours(editor, Sb::STYLE_DEFAULT, c.text, c.paper);
  StyleColours(editor, Sb::STYLE_BRACELIGHT, c.text, c.paper);
  StyleColours(editor, Sb::STYLE_BRACEBAD, c.text, c.paper);
  StyleColours(editor, Sb::STYLE_LINENUMBER, c.lineNumberText, c.lineNumberPaper);
  StyleColours(editor, Sb::STYLE_FOLDDISPLAYTEXT, c.foldText, c.paper);

  // Bookmark n is marker kFirstBookmarkMarker + n, the same sum that ToggleBookmark and
  // GoToBookmark use.
  for (int n = 0; n < kBookmarkCount; ++n) {
    MarkerColours(editor, kFirstBookmarkMarker + n, c.bookmarkText, c.bookmarkBack);
  }
  MarkerColours(editor, kModifiedMarker, c.modifiedMark, c.modifiedMark);
  MarkerColours(editor, kSavedMarker, c.savedMark, c.savedMark);
  MarkerColours(editor, kErrorMarker, c.error, c.error);
  MarkerColours(editor, kWarningMarker, c.warning, c.warning);
  // Scintilla numbers its fold markers without gaps, from 25 (SC_MARKNUM_FOLDEREND) to 31
  // (SC_MARKNUM_FOLDEROPEN), so the loop colours seven.
  for (int marker = int(Sb::SC_MARKNUM_FOLDEREND); marker <= int(Sb::SC_MARKNUM_FOLDEROPEN);
       ++marker) {
    MarkerColours(editor, marker, c.foldMarkLine, c.foldMarkFill);
  }
  MarginBack(editor, kSeparatorWhiteMargin, c.separatorLight);
  MarginBack(editor, kSeparatorGrayMargin, c.separatorDark);
  // Scintilla mixes these two colours in a fine pattern; the same one given twice makes the margin
  // plain.
  editor.setFoldMarginColors(c.foldMarginPaper, c.foldMarginPaper);

  IndicatorColour(editor, kFindMatchIndicator, c.findMatch, c.findMatchAlpha);
  IndicatorColour(editor, kWordMarkIndicator, c.wordMark, c.wordMarkAlpha);
  IndicatorColour(editor, kErrorIndicator, c.error, -1);
  IndicatorColour(editor, kWarningIndicator, c.warning, -1);

  editor.setCaretForegroundColor(c.caret);
  editor.setCaretLineBackgroundColor(c.caretLine);
  editor.setSelectionForegroundColor(c.selectionText);
  editor.setSelectionBackgroundColor(c.selectionPaper);
}
