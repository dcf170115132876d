// Debugger marks: Scintilla markers in the bookmark margin (they follow their lines) and an annotation.
#include "editor/debug_marks.h"

#include <Qsci/qsciscintilla.h>

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

namespace debug_marks {
namespace {

// Numbers above the compiler messages' markers (diagnostic_marks.cpp).
constexpr int kBreakpointMarker = 15;
constexpr int kArrowMarker = 16;
constexpr int kLineMarker = 17;
constexpr int kCrashMarker = 18;
// Annotation styles start past the lexer's styles.
constexpr int kNoteStyle = 100;

void Define(QsciScintilla& editor, int marker, int symbol, const QColor& fore, const QColor& back) {
  Sci(editor, Sb::SCI_MARKERDEFINE, marker, symbol);
  // The QColor overload of SendScintilla converts to Scintilla's colour order, which the style
  // calls in SetUp do by hand.
  editor.SendScintilla(Sb::SCI_MARKERSETFORE, static_cast<unsigned long>(marker), fore);
  editor.SendScintilla(Sb::SCI_MARKERSETBACK, static_cast<unsigned long>(marker), back);
}

// The search takes a bit mask, not a marker number: marker 16 is asked for as 1 << 16. It gives
// the first such line from the top, or -1 when there is none.
int LineOfMarker(const QsciScintilla& editor, int marker) {
  return static_cast<int>(Sci(editor, Sb::SCI_MARKERNEXT, 0, 1L << marker));
}

}  // namespace

Colours DefaultColours() {
  // The values are matched by position, so they must keep the order of the fields in Colours.
  return {QColor(0xD0, 0x10, 0x10), QColor(0xE0, 0xA0, 0x00), QColor(0xFF, 0xF3, 0xA8),
          QColor(0xFF, 0xC8, 0xC8), QColor(0x10, 0x50, 0xA0), QColor(0xE8, 0xF0, 0xFF)};
}

Colours ColoursFor(Theme theme) {
  if (theme == Theme::Light) return DefaultColours();
  // Dark backgrounds under the light text of the dark theme.
  return {QColor(0xF1, 0x4C, 0x4C), QColor(0xE5, 0xA0, 0x20), QColor(0x3C, 0x3A, 0x10),
          QColor(0x4A, 0x1C, 0x1C), QColor(0x9C, 0xDC, 0xFE), QColor(0x1E, 0x2A, 0x38)};
}

void SetUp(QsciScintilla& editor, const Colours& colours) {
  Define(editor, kBreakpointMarker, Sb::SC_MARK_CIRCLE, colours.breakpoint, colours.breakpoint);
  Define(editor, kArrowMarker, Sb::SC_MARK_SHORTARROW, Qt::black, colours.arrow);
  Define(editor, kLineMarker, Sb::SC_MARK_BACKGROUND, colours.currentLine, colours.currentLine);
  Define(editor, kCrashMarker, Sb::SC_MARK_BACKGROUND, colours.crashLine, colours.crashLine);
  // The present mask is read and extended, so markers others show in this margin stay visible. The
  // two background markers are left out of it: Scintilla tints the line's text area for a marker
  // that no margin shows.
  const long mask = Sci(editor, Sb::SCI_GETMARGINMASKN, editor_ids::kBookmarkMargin);
  Sci(editor, Sb::SCI_SETMARGINMASKN, editor_ids::kBookmarkMargin,
      mask | (1L << kBreakpointMarker) | (1L << kArrowMarker));
  editor.setMarginSensitivity(editor_ids::kBookmarkMargin, true);
  // Scintilla wants red in the lowest byte: (0x10, 0x50, 0xA0) becomes 0xA05010.
  Sci(editor, Sb::SCI_STYLESETFORE, kNoteStyle,
      colours.noteText.red() | (colours.noteText.green() << 8) | (colours.noteText.blue() << 16));
  Sci(editor, Sb::SCI_STYLESETBACK, kNoteStyle,
      colours.noteBack.red() | (colours.noteBack.green() << 8) | (colours.noteBack.blue() << 16));
  Sci(editor, Sb::SCI_STYLESETITALIC, kNoteStyle, 1);
  editor.setAnnotationDisplay(QsciScintilla::AnnotationIndented);
}

bool HasBreakpoint(const QsciScintilla& editor, int line) {
  return (Sci(editor, Sb::SCI_MARKERGET, line) & (1L << kBreakpointMarker)) != 0;
}

void SetBreakpoint(QsciScintilla& editor, int line, bool on) {
  if (line < 0 || line >= Sci(editor, Sb::SCI_GETLINECOUNT)) return;
  // Scintilla stacks repeated markers on a line and deletes one copy at a time, so adding a second
  // would leave a dot behind after the next removal.
  if (on == HasBreakpoint(editor, line)) return;
  if (on) {
    Sci(editor, Sb::SCI_MARKERADD, line, kBreakpointMarker);
  } else {
    Sci(editor, Sb::SCI_MARKERDELETE, line, kBreakpointMarker);
  }
}

bool ToggleBreakpoint(QsciScintilla& editor, int line) {
  SetBreakpoint(editor, line, !HasBreakpoint(editor, line));
  // Read back rather than assumed, since SetBreakpoint ignores a line outside the text.
  return HasBreakpoint(editor, line);
}

std::vector<int> BreakpointLines(const QsciScintilla& editor) {
  std::vector<int> lines;
  // The search includes its starting line, hence line + 1 to move on. With breakpoints on 3 and 7
  // it starts from 0, 4 and 8, and the last one gives -1. The lines come out ascending.
  for (long line = Sci(editor, Sb::SCI_MARKERNEXT, 0, 1L << kBreakpointMarker); line >= 0;
       line = Sci(editor, Sb::SCI_MARKERNEXT, line + 1, 1L << kBreakpointMarker)) {
    lines.push_back(static_cast<int>(line));
  }
  return lines;
}

void ClearBreakpoints(QsciScintilla& editor) {
  Sci(editor, Sb::SCI_MARKERDELETEALL, kBreakpointMarker);
}

void ShowCurrentLine(QsciScintilla& editor, int line, bool crash) {
  // The old marks go before the line is checked, so a line of -1 just removes them, and a crash
  // mark never stays beside a normal one.
  for (int marker : {kArrowMarker, kLineMarker, kCrashMarker}) {
    Sci(editor, Sb::SCI_MARKERDELETEALL, marker);
  }
  if (line < 0 || line >= Sci(editor, Sb::SCI_GETLINECOUNT)) return;
  Sci(editor, Sb::SCI_MARKERADD, line, kArrowMarker);
  Sci(editor, Sb::SCI_MARKERADD, line, crash ? kCrashMarker : kLineMarker);
  // Unfolds the line first; the display line worked out below would otherwise be that of a hidden
  // line.
  editor.ensureLineVisible(line);
  // The line a few lines from the window's edges, not on its last row.
  const long top = Sci(editor, Sb::SCI_GETFIRSTVISIBLELINE);
  const long rows = Sci(editor, Sb::SCI_LINESONSCREEN);
  // Folds, wrapped lines and annotations make display lines differ from document lines, and the
  // window's top is counted in display lines.
  const long shown = Sci(editor, Sb::SCI_VISIBLEFROMDOCLINE, line);
  if (shown < top + 2 || shown > top + rows - 3) {
    Sci(editor, Sb::SCI_SETFIRSTVISIBLELINE, shown > rows / 2 ? shown - rows / 2 : 0);
  }
}

int CurrentLine(const QsciScintilla& editor) { return LineOfMarker(editor, kArrowMarker); }

void ShowLineNote(QsciScintilla& editor, int line, const QString& text) {
  // Cleared before the checks, so one note at most is shown and an empty text or a line of -1
  // leaves none.
  editor.clearAnnotations();
  if (line < 0 || text.isEmpty() || line >= editor.lines()) return;
  editor.annotate(line, text, kNoteStyle);
}

QString LineNote(const QsciScintilla& editor, int line) { return editor.annotation(line); }

void ClearRun(QsciScintilla& editor) {
  ShowCurrentLine(editor, -1);
  editor.clearAnnotations();
}

}  // namespace debug_marks
