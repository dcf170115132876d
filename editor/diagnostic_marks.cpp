// Compiler-message marks: markers in the bookmark margin and squiggle indicators, which Scintilla
// moves with the text.
#include "editor/diagnostic_marks.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <string>

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

namespace diagnostic_marks {
namespace {

using editor_ids::kErrorIndicator;
using editor_ids::kErrorMarker;
using editor_ids::kWarningIndicator;
using editor_ids::kWarningMarker;

// The colours come with the editor's theme (editor_colours.h).
void DefineMarker(QsciScintilla& editor, int marker) {
  // A flag, so that it is never taken for a breakpoint's dot in the same margin.
  Sci(editor, Sb::SCI_MARKERDEFINE, marker, Sb::SC_MARK_BOOKMARK);
}

void DefineIndicator(QsciScintilla& editor, int indicator) {
  Sci(editor, Sb::SCI_INDICSETSTYLE, indicator, Sb::INDIC_SQUIGGLE);
  // Drawn beneath the text, so the squiggle does not cover the letters.
  Sci(editor, Sb::SCI_INDICSETUNDER, indicator, 1);
}

// Reads the line's bytes without its line break, so an offset into the result added to the line's
// start is a document position.
std::string LineText(const QsciScintilla& editor, int line) {
  const long start = Sci(editor, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(editor, Sb::SCI_GETLINEENDPOSITION, line);
  std::string text;
  for (long p = start; p < end; ++p) text += static_cast<char>(Sci(editor, Sb::SCI_GETCHARAT, p));
  return text;
}

}  // namespace

void SetUp(QsciScintilla& editor) {
  DefineMarker(editor, kErrorMarker);
  DefineMarker(editor, kWarningMarker);
  // Extends the present mask, so markers already shown in this margin stay visible.
  const long mask = Sci(editor, Sb::SCI_GETMARGINMASKN, editor_ids::kBookmarkMargin);
  Sci(editor, Sb::SCI_SETMARGINMASKN, editor_ids::kBookmarkMargin,
      mask | (1L << kErrorMarker) | (1L << kWarningMarker));
  DefineIndicator(editor, kErrorIndicator);
  DefineIndicator(editor, kWarningIndicator);
  QObject::connect(&editor, &QsciScintillaBase::SCN_MODIFIED, &editor,
                   [&editor](int position, int type, const char*, int, int, int, int, int, int,
                             int) {
                     // The editor asks for the "before" events only (editor_component.cpp).
                     if (!(type & (Sb::SC_MOD_BEFOREINSERT | Sb::SC_MOD_BEFOREDELETE))) return;
                     if (!(type & (Sb::SC_PERFORMED_USER | Sb::SC_PERFORMED_UNDO |
                                   Sb::SC_PERFORMED_REDO))) {
                       return;
                     }
                     // The notice comes before the change, so the position still fits the text and
                     // the markers as they stand now.
                     const int line = static_cast<int>(
                         Sci(editor, Sb::SCI_LINEFROMPOSITION, position));
                     // Most typing is on unmarked lines and ends here, after a single marker
                     // lookup.
                     if (!HasMark(editor, line)) return;
                     Sci(editor, Sb::SCI_MARKERDELETE, line, kErrorMarker);
                     Sci(editor, Sb::SCI_MARKERDELETE, line, kWarningMarker);
                     const long start = Sci(editor, Sb::SCI_POSITIONFROMLINE, line);
                     const long end = Sci(editor, Sb::SCI_GETLINEENDPOSITION, line);
                     for (int indicator : {kErrorIndicator, kWarningIndicator}) {
                       // The clear call takes no indicator number; it works on the current one, so
                       // that is set before each call.
                       Sci(editor, Sb::SCI_SETINDICATORCURRENT, indicator);
                       Sci(editor, Sb::SCI_INDICATORCLEARRANGE, start, end - start);
                     }
                   });
}

bool HasMark(const QsciScintilla& editor, int line) {
  if (line < 0) return false;
  const long markers = Sci(editor, Sb::SCI_MARKERGET, line);
  return (markers & ((1L << kErrorMarker) | (1L << kWarningMarker))) != 0;
}

// Steps over one lead byte and its continuation bytes (10xxxxxx) per column. In "aéb", column 3
// passes 'a' (1 byte) and 'é' (2 bytes) and gives offset 3, the 'b'. A column of 1 or less gives
// 0.
std::size_t ByteOffsetOfColumn(std::string_view line, int column) {
  int character = 1;
  std::size_t i = 0;
  while (i < line.size() && character < column) {
    ++character;
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int Add(QsciScintilla& editor, int line, int column, Severity severity) {
  if (line < 0 || line >= Sci(editor, Sb::SCI_GETLINECOUNT)) return -1;
  const bool error = severity == Severity::Error;
  // The gutter mark is set before the underline is worked out, so the handle is valid even where
  // there is no character to underline, as on an empty last line.
  const int handle =
      static_cast<int>(Sci(editor, Sb::SCI_MARKERADD, line, error ? kErrorMarker : kWarningMarker));
  const std::string text = LineText(editor, line);
  std::size_t offset = 0;
  // Without a column the indentation is skipped: "  x = 1" gives offset 2. A blank line runs to
  // its end.
  if (column > 0) {
    offset = ByteOffsetOfColumn(text, column);
  } else {
    while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
  }
  const long lineStart = Sci(editor, Sb::SCI_POSITIONFROMLINE, line);
  long start = lineStart + static_cast<long>(offset);
  // The 1 limits the search to word characters, so on an operator or a bracket the end equals the
  // start, and the next line takes that one character instead.
  long end = Sci(editor, Sb::SCI_WORDENDPOSITION, start, 1);
  if (end <= start) end = Sci(editor, Sb::SCI_POSITIONAFTER, start);
  const long lineEnd = Sci(editor, Sb::SCI_GETLINEENDPOSITION, line);
  if (start >= lineEnd && lineEnd > lineStart) {  // at the line's end: the character before it
    // A column past the end lands here too, as its offset stops at the line's length: for text
    // from 100 to 105, column 9 gives 105, and 104 to 105 is underlined.
    start = Sci(editor, Sb::SCI_POSITIONBEFORE, lineEnd);
    end = lineEnd;
  }
  if (end > start) {
    Sci(editor, Sb::SCI_SETINDICATORCURRENT, error ? kErrorIndicator : kWarningIndicator);
    Sci(editor, Sb::SCI_INDICATORFILLRANGE, start, end - start);
  }
  return handle;
}

int LineOf(const QsciScintilla& editor, int handle) {
  // Add returns -1 for a line that does not exist, and that value passes through here as "no
  // line".
  if (handle < 0) return -1;
  return static_cast<int>(Sci(editor, Sb::SCI_MARKERLINEFROMHANDLE, handle));
}

void ClearAll(QsciScintilla& editor) {
  // Deleted by number, because the debugger's breakpoints and arrow share this margin and must
  // stay.
  Sci(editor, Sb::SCI_MARKERDELETEALL, kErrorMarker);
  Sci(editor, Sb::SCI_MARKERDELETEALL, kWarningMarker);
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  for (int indicator : {kErrorIndicator, kWarningIndicator}) {
    Sci(editor, Sb::SCI_SETINDICATORCURRENT, indicator);
    Sci(editor, Sb::SCI_INDICATORCLEARRANGE, 0, length);
  }
}

}  // namespace diagnostic_marks
