// What a screen reader reads from the editor: text, caret and selection in UTF-16 offsets.
#include <QAccessible>

#include "editor_fixture.h"

namespace editortest {
namespace {

// Offsets here count UTF-16 units over text with "\n" line ends, although "\r\n" was loaded. The
// second line starts at 7, the emoji at 17 and takes two units, "мир" starts at 20, and the whole
// has 25.
TEST_F(EditorTest, ScreenReadersReadTheTextCaretAndSelection) {
  editor->setAccessibleName(QStringLiteral("Текст программы"));
  editor->LoadText("int a;\r\n// привет 😀 мир\r\nx");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor.get());
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Текст программы"));
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  const QString all = QStringLiteral("int a;\n// привет 😀 мир\nx");
  EXPECT_EQ(text->characterCount(), all.size());
  EXPECT_EQ(text->text(0, text->characterCount()), all);
  const int smile = static_cast<int>(all.indexOf(QStringLiteral("😀")));
  EXPECT_EQ(text->text(smile, smile + 2), QStringLiteral("😀"));
  EXPECT_EQ(text->text(smile + 3, smile + 6), QStringLiteral("мир"));

  // The caret, read and set, in UTF-16 offsets.
  PutCaret(1, static_cast<long>(QStringLiteral("// привет 😀 ").toUtf8().size()));
  // The caret was put by bytes: the part before "мир" has 21 of them in UTF-8 but 13 UTF-16 units,
  // and 7 + 13 = 20.
  EXPECT_EQ(text->cursorPosition(), smile + 3);
  text->setCursorPosition(static_cast<int>(all.size()));
  // The last offset, 25, has to become the length in bytes, which is greater.
  EXPECT_EQ(Call(Sb::SCI_GETCURRENTPOS), Call(Sb::SCI_GETLENGTH));
  text->setSelection(0, 4, smile);
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, smile);
  EXPECT_EQ(text->selectionCount(), 1);

  // Lines and words around an offset.
  EXPECT_EQ(text->textAtOffset(smile, QAccessible::LineBoundary, &start, &end),
            QStringLiteral("// привет 😀 мир\n"));
  EXPECT_EQ(start, 7);
  // Trimmed, because the word's range may take in the white space after it.
  EXPECT_EQ(text->textAtOffset(smile + 4, QAccessible::WordBoundary, &start, &end).trimmed(),
            QStringLiteral("мир"));
  EXPECT_EQ(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
            QStringLiteral("// привет 😀 мир\n"));
  // Offset 25 is the end of the last line, "x", so the line before it is the comment.
  EXPECT_EQ(
      text->textBeforeOffset(static_cast<int>(all.size()), QAccessible::LineBoundary, &start, &end),
      QStringLiteral("// привет 😀 мир\n"));
}

}  // namespace
}  // namespace editortest
