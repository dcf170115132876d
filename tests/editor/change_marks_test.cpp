// Change marks that follow edits, and trailing blanks trimmed when the caret leaves a typed line.
#include <QTest>

#include "editor/editor_ids.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

using editor_ids::kModifiedMarker;
using editor_ids::kSavedMarker;

class ChangeMarksTest : public EditorTest {
 protected:
  // One letter per line: '.' none, 'm' modified, 's' saved.
  std::string Marks() const {
    std::string marks;
    for (long line = 0; line < static_cast<long>(editor->LineCount()); ++line) {
      const bool m = HasMarker(line, kModifiedMarker);
      const bool s = HasMarker(line, kSavedMarker);
      marks += m && s ? '!' : m ? 'm' : s ? 's' : '.';
    }
    return marks;
  }
};

TEST_F(ChangeMarksTest, EditsMarkLinesAndSavingTurnsThemGreen) {
  editor->LoadText("a\nb\nc\n");
  EXPECT_EQ(Marks(), "...");
  PutCaret(1, 1);
  QTest::keyClicks(editor.get(), "x");
  EXPECT_EQ(Marks(), ".m.");
  editor->MarkSaved();
  EXPECT_EQ(Marks(), ".s.");
  EXPECT_FALSE(editor->isModified());

  editor->InsertLine(0, "new");
  EXPECT_EQ(Marks(), "m.s.");
  editor->AppendLine("end");
  EXPECT_EQ(Marks(), "m.s.m");
  PutCaret(2, 0);
  QTest::keyClick(editor.get(), Qt::Key_Delete);
  EXPECT_EQ(Marks(), "m.m.m");
  editor->MarkSaved();
  EXPECT_EQ(Marks(), "s.s.s");

  editor->SetWholeText("p\r\nq\r\n");
  EXPECT_EQ(Marks(), "mm");
  editor->LoadText("p\r\nq\r\n");
  EXPECT_EQ(Marks(), "..");
}

// Deleted lines hand their marks to the line that stays, which may then hold a mark several
// times; saving and editing must still leave each line one colour.
TEST_F(ChangeMarksTest, LinesJoinedByADeletionStillTurnGreenOnSave) {
  editor->LoadText("a\nb\nc\nd\n");
  for (int line = 0; line < 3; ++line) {
    PutCaret(line, 1);
    QTest::keyClicks(editor.get(), "x");
  }
  editor->MarkSaved();
  for (int line = 0; line < 3; ++line) {
    PutCaret(line, 2);
    QTest::keyClicks(editor.get(), "y");
  }
  EXPECT_EQ(Marks(), "mmm.");
  Call(Sb::SCI_DELETERANGE, 3, 8);  // "axy\nbxy\ncxy" becomes "axy"
  EXPECT_EQ(Marks(), "m.");
  editor->MarkSaved();
  EXPECT_EQ(Marks(), "s.");
  PutCaret(0, 0);
  QTest::keyClicks(editor.get(), "z");
  EXPECT_EQ(Marks(), "m.");
}

TEST_F(ChangeMarksTest, TheMarksHaveTheirColoursInTheChangeMargin) {
  const long mask = Call(Sb::SCI_GETMARGINMASKN, editor_ids::kChangeMargin);
  EXPECT_EQ(mask, (1L << kModifiedMarker) | (1L << kSavedMarker));
  EXPECT_EQ(Call(Sb::SCI_GETMARGINWIDTHN, editor_ids::kChangeMargin), 4);
}

TEST_F(ChangeMarksTest, TrailingBlanksGoWhenTheCaretLeavesATypedLine) {
  editor->LoadText("a\nb\n");
  PutCaret(0, 1);
  QTest::keyClicks(editor.get(), "  ");
  EXPECT_EQ(Raw(), "a  \nb\n");  // the caret is still there
  QTest::keyClick(editor.get(), Qt::Key_Down);
  EXPECT_EQ(Raw(), "a\nb\n");

  // Enter at the end of a typed line trims it too.
  PutCaret(1, 1);
  QTest::keyClicks(editor.get(), "c ");
  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_EQ(Raw(), "a\nbc\n\n");

  // Lines set through the line list keep their blanks.
  editor->LoadText("x\n");
  editor->AppendLine("  ");
  editor->InsertLine(0, "  int numbers[4] {1, 2, 3, 4}; ");
  PutCaret(0, 0);
  QTest::keyClick(editor.get(), Qt::Key_Down);
  QTest::keyClick(editor.get(), Qt::Key_Down);
  QTest::keyClick(editor.get(), Qt::Key_Up);
  EXPECT_EQ(editor->WholeText(), "  int numbers[4] {1, 2, 3, 4}; \r\nx\r\n  \r\n");
}

}  // namespace
}  // namespace editortest
