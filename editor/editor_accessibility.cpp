// What screen readers see of the source editor: its text with the caret and selection.
#include "editor/editor_accessibility.h"

#include <QAccessible>
#include <algorithm>
#include <string>

#include "editor/sci_call.h"

namespace {

// Lets Qt's accessibility layer read and steer the Scintilla editor as a text widget. Install
// registers this factory, which builds an EditorAccessible for an EditorComponent and returns null
// for other classes, leaving them to Qt's other factories. Qt counts UTF-16 units while Scintilla
// counts bytes, so offsets coming in go through PositionOf and positions going out through
// OffsetOf. Both rely on the line index that the constructor allocates. Text by character, word or
// line is cut from the line LineAround finds, and NotifyCaretMoved reports the caret in the same
// units.
QAccessibleInterface* MakeEditorAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("EditorComponent")) return nullptr;
  auto* editor = qobject_cast<QsciScintillaBase*>(object);
  return editor ? new EditorAccessible(*editor) : nullptr;
}

}  // namespace

EditorAccessible::EditorAccessible(QsciScintillaBase& editor)
    : QAccessibleWidget(&editor, QAccessible::EditableText), editor_(editor) {
  // Scintilla answers the per-line UTF-16 queries of OffsetOf and PositionOf only while this index
  // is allocated.
  Call(Sb::SCI_ALLOCATELINECHARACTERINDEX, Sb::SC_LINECHARACTERINDEX_UTF16);
}

void EditorAccessible::Install() {
  // A static local, so repeated calls install the factory once.
  static const bool installed = [] {
    QAccessible::installFactory(MakeEditorAccessible);
    return true;
  }();
  (void)installed;
}

void EditorAccessible::NotifyCaretMoved(QsciScintillaBase& editor) {
  // With no assistive client listening, a caret move costs only this test.
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&editor);
  if (!iface || !iface->textInterface()) return;
  QAccessibleTextCursorEvent event(&editor, iface->textInterface()->cursorPosition());
  QAccessible::updateAccessibility(&event);
}

long EditorAccessible::Call(unsigned int message, long wParam, long lParam) const {
  return Sci(editor_, message, wParam, lParam);
}

void* EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast must name the text interface: the class has several bases, and the caller turns the
  // void pointer straight back into that one.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = true;
  s.multiLine = true;
  s.selectableText = true;
  s.readOnly = Call(Sb::SCI_GETREADONLY) != 0;
  return s;
}

// Takes the UTF-16 index of the line's start and counts on from there, so only one line is
// scanned. After a first line "né" plus line feed (4 bytes, 3 units), byte 5 gives 3 + 1 = 4.
int EditorAccessible::OffsetOf(long position) const {
  const long line = Call(Sb::SCI_LINEFROMPOSITION, position);
  const long lineStart = Call(Sb::SCI_POSITIONFROMLINE, line);
  return static_cast<int>(
      Call(Sb::SCI_INDEXPOSITIONFROMLINE, line, Sb::SC_LINECHARACTERINDEX_UTF16) +
      Call(Sb::SCI_COUNTCODEUNITS, lineStart, position));
}

long EditorAccessible::PositionOf(int offset) const {
  // Offsets outside the text become its start or end, so callers need no range check of their own.
  offset = std::clamp(offset, 0, characterCount());
  const long line = Call(Sb::SCI_LINEFROMINDEXPOSITION, offset, Sb::SC_LINECHARACTERINDEX_UTF16);
  const long lineOffset =
      Call(Sb::SCI_INDEXPOSITIONFROMLINE, line, Sb::SC_LINECHARACTERINDEX_UTF16);
  const long lineStart = Call(Sb::SCI_POSITIONFROMLINE, line);
  // The way back from OffsetOf's example: offset 4 lies in the line that starts at unit 3 and byte
  // 4, so one unit further gives byte 5.
  const long position = Call(Sb::SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - lineOffset);
  // Scintilla answers 0 when the move leaves the text. A 0 is genuine only if there was nothing to
  // move, so otherwise the end of the text is meant.
  return position > 0 || offset == lineOffset ? position : Call(Sb::SCI_GETLENGTH);
}

void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // One selection is reported, under index 0; for another index or an empty selection both offsets
  // stay 0.
  if (selectionIndex != 0 || Call(Sb::SCI_GETSELECTIONEMPTY)) return;
  *startOffset = OffsetOf(Call(Sb::SCI_GETSELECTIONSTART));
  *endOffset = OffsetOf(Call(Sb::SCI_GETSELECTIONEND));
}

int EditorAccessible::selectionCount() const { return Call(Sb::SCI_GETSELECTIONEMPTY) ? 0 : 1; }

// Replaces the present selection, as a single one is offered.
void EditorAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex) {
  // Collapses the selection at the caret, so the caret itself does not move.
  if (selectionIndex == 0) Call(Sb::SCI_SETEMPTYSELECTION, Call(Sb::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // Scintilla takes the caret first and the anchor second, so the caret ends up at endOffset.
  Call(Sb::SCI_SETSELECTION, PositionOf(endOffset), PositionOf(startOffset));
}

int EditorAccessible::cursorPosition() const { return OffsetOf(Call(Sb::SCI_GETCURRENTPOS)); }

void EditorAccessible::setCursorPosition(int position) {
  Call(Sb::SCI_GOTOPOS, PositionOf(position));
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
  const long start = PositionOf(startOffset);
  const long end = PositionOf(endOffset);
  // Empty and reversed ranges end here; the size computed next would wrap for a negative length.
  if (end <= start) return {};
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  editor_.SendScintilla(Sb::SCI_GETTEXTRANGE, start, end, bytes.data());
  // The length is passed along, so a NUL byte in the text does not cut the result short.
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString EditorAccessible::LineAround(int offset, int* lineStart) const {
  const long line = Call(Sb::SCI_LINEFROMPOSITION, PositionOf(offset));
  const long start = Call(Sb::SCI_POSITIONFROMLINE, line);
  // For the last line this is the length of the text; for others the range takes in the line
  // break.
  const long next = Call(Sb::SCI_POSITIONFROMLINE, line + 1);
  *lineStart = OffsetOf(start);
  return text(*lineStart, OffsetOf(next));
}

// Characters, words and lines are found within the offset's line (the line
// break belongs to the line before it); larger units take the whole text.
QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  // These units can span lines, so the base class searches the whole text through text and
  // characterCount.
  if (boundaryType == QAccessible::SentenceBoundary ||
      boundaryType == QAccessible::ParagraphBoundary || boundaryType == QAccessible::NoBoundary) {
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  }
  int lineStart = 0;
  const QString line = LineAround(offset, &lineStart);
  if (boundaryType == QAccessible::LineBoundary) {
    *startOffset = lineStart;
    *endOffset = lineStart + static_cast<int>(line.size());
    return line;
  }
  // The interface's own search, on the line alone.
  struct LineText : QAccessibleTextInterface {
    QString all;
    // The search works on text and characterCount; the other overrides are here because the base
    // class declares them pure virtual.
    void selection(int, int*, int*) const override {}
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int s, int e) const override { return all.mid(s, e - s); }
    int characterCount() const override { return static_cast<int>(all.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }
  } local;
  local.all = line;
  // Searched in line offsets and then shifted back: with the line at 40, offset 46 is looked up as
  // 6, and a word found at 4 to 9 is reported as 44 to 49.
  const QString found =
      local.textAtOffset(offset - lineStart, boundaryType, startOffset, endOffset);
  *startOffset += lineStart;
  *endOffset += lineStart;
  return found;
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  int start = 0, end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  if (start <= 0) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
  int start = 0, end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  // A unit that ends at or before the offset gives no way forward: a lookup at its end could
  // return the same text again, and a reader stepping through would not advance.
  if (end >= characterCount() || end <= offset) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(end, boundaryType, startOffset, endOffset);
}

// The offset of the text's end, hence a count of UTF-16 units: a character outside the basic plane
// counts 2.
int EditorAccessible::characterCount() const { return OffsetOf(Call(Sb::SCI_GETLENGTH)); }

QRect EditorAccessible::characterRect(int offset) const {
  const long position = PositionOf(offset);
  const int x = static_cast<int>(Call(Sb::SCI_POINTXFROMPOSITION, 0, position));
  const int y = static_cast<int>(Call(Sb::SCI_POINTYFROMPOSITION, 0, position));
  // The width is the distance to the next position. At a line's end that lies on the next line, so
  // the difference can be negative, and the 1 used below keeps the rectangle from vanishing.
  const int width = static_cast<int>(
      Call(Sb::SCI_POINTXFROMPOSITION, 0, Call(Sb::SCI_POSITIONAFTER, position)) - x);
  const int height =
      static_cast<int>(Call(Sb::SCI_TEXTHEIGHT, Call(Sb::SCI_LINEFROMPOSITION, position)));
  const QPoint topLeft = editor_.viewport()->mapToGlobal(QPoint(x, y));
  return {topLeft, QSize(std::max(width, 1), height)};
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = editor_.viewport()->mapFromGlobal(point);
  // This variant gives -1 when no character is near the point, so empty space is not reported as
  // the closest text.
  const long position = Call(Sb::SCI_POSITIONFROMPOINTCLOSE, local.x(), local.y());
  return position < 0 ? -1 : OffsetOf(position);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Scintilla takes the secondary end first and favours the primary one, here the start, when the
  // range does not fit in the window.
  Call(Sb::SCI_SCROLLRANGE, PositionOf(endIndex), PositionOf(startIndex));
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}
