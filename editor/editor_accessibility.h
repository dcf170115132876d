// What screen readers see of the source editor: its text with the caret and selection.
#pragma once

#include <QAccessibleWidget>

class QsciScintillaBase;

// QScintilla's own accessible interface counts characters from the start of the
// text on every caret move and change, which makes each keystroke in a large
// file cost the whole text. This one keeps Scintilla's index of UTF-16 line
// starts (made only once a screen reader asks), so offsets cost a line.
// Offsets are UTF-16 code units, as Qt's text interfaces count.
class EditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // The index stays with the editor for its life: an interface goes only with its editor.
  explicit EditorAccessible(QsciScintillaBase& editor);

  // Makes the editors' interfaces this one rather than QScintilla's. Once per process.
  static void Install();
  // Tells a screen reader, if one listens, where the caret of `editor` is now.
  static void NotifyCaretMoved(QsciScintillaBase& editor);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  // QAccessibleTextInterface (the widget's text(QAccessible::Text) stays as it is)
  using QAccessibleWidget::text;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  long Call(unsigned int message, long wParam = 0, long lParam = 0) const;
  int OffsetOf(long position) const;
  long PositionOf(int offset) const;
  // The text of the line holding `offset` and the offset where it starts.
  QString LineAround(int offset, int* lineStart) const;

  QsciScintillaBase& editor_;
};
