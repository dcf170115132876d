// Completion: prefix filtering with letter case, the single match, the empty entry, the list's
// look.
#include <QListWidget>
#include <QTest>

#include "editor/completion_filter.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

// Checks the prefix filter on its own, then the popup list driven by key events in a shown editor.
// One item vector feeds both, and its order, letter case, empty entry and repeated entry all
// matter to the expected results. The fixture hands the items to the editor before each test; a
// test then loads text, places the caret, presses Ctrl+Space and compares the list's rows and the
// document's bytes. The caret must be in place before Ctrl+Space, because the word in front of it
// picks the entries.
const std::vector<std::string> kItems = {"int", "include", "Int", "", "inline", "for", "for"};

QStringList Entries(const QListWidget* list) {
  QStringList entries;
  for (int row = 0; row < list->count(); ++row) entries << list->item(row)->text();
  return entries;
}

class CompletionTest : public EditorTest {
 protected:
  void SetUp() override {
    // The base set-up creates the editor, so it has to run before the items are handed over.
    EditorTest::SetUp();
    editor->SetCompletionItems(kItems);
    list = editor->findChild<QListWidget*>(QStringLiteral("completionList"));
    // A fatal failure here keeps the test body from running, so the tests can use the pointer
    // without checking it.
    ASSERT_NE(list, nullptr);
  }
  void Type(const char* text) { QTest::keyClicks(editor.get(), QString::fromUtf8(text)); }
  void CtrlSpace() { QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier); }

  QListWidget* list = nullptr;
};

// An empty word returns the whole vector, empty entry included, while any longer word leaves that
// entry out. The repeated "for" comes back twice: the filter does not remove duplicates.
TEST(CompletionFilter, EntriesThatBeginWithTheWordInStoredOrder) {
  const struct {
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      {"in", {"int", "include", "inline"}},
      {"In", {"Int"}},
      {"IN", {}},
      {"for", {"for", "for"}},
      {"", kItems},
      {"inte", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchingEntries(kItems, c.word), c.expected) << c.word;
}

TEST_F(CompletionTest, ItemsAreKeptExactly) {
  EXPECT_EQ(editor->CompletionItems(), kItems);
  // A new component starts with one empty entry, not with an empty list.
  EditorComponent fresh;
  EXPECT_EQ(fresh.CompletionItems(), std::vector<std::string>{""});
}

TEST_F(CompletionTest, CtrlSpaceOffersMatchingEntriesAndEnterInsertsTheChosenOne) {
  editor->LoadText("x = in\n");
  PutCaret(0, 6);
  CtrlSpace();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(Entries(list), (QStringList{"int", "include", "inline"}));
  EXPECT_EQ(list->currentRow(), 0);
  QTest::keyClick(editor.get(), Qt::Key_Down);
  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "x = include\n");
  // "x = " is 4 columns and "include" 7, so the caret ends at 11, behind the inserted word.
  EXPECT_EQ(CaretColumn(), 11);
}

TEST_F(CompletionTest, TypingNarrowsTheListAndEndOfTokenCharactersCloseIt) {
  editor->LoadText("in\n");
  PutCaret(0, 2);
  CtrlSpace();
  ASSERT_TRUE(list->isVisible());
  Type("l");
  EXPECT_EQ(Entries(list), (QStringList{"inline"}));
  // The bracket closes the list without choosing "inline": the typed "inl" stays and the bracket
  // follows it.
  Type("(");
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "inl(\n");

  for (const char* end : {")", "[", "]", "."}) {
    SCOPED_TRACE(end);
    editor->LoadText("in\n");
    PutCaret(0, 2);
    CtrlSpace();
    ASSERT_TRUE(list->isVisible());
    Type(end);
    EXPECT_FALSE(list->isVisible());
  }

  editor->LoadText("in\n");
  PutCaret(0, 2);
  CtrlSpace();
  QTest::keyClick(editor.get(), Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "in\n");
}

TEST_F(CompletionTest, ASingleMatchIsInsertedAtOnce) {
  editor->LoadText("I\n");
  PutCaret(0, 1);
  CtrlSpace();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "Int\n");
  // Letter case counts: nothing begins with "IN".
  editor->LoadText("IN\n");
  PutCaret(0, 2);
  CtrlSpace();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "IN\n");
}

TEST_F(CompletionTest, TheEmptyEntryIsOfferedAndInsertsNothing) {
  editor->LoadText("a \n");
  // The caret stands behind a blank, so the word is empty and all seven entries are offered.
  PutCaret(0, 2);
  CtrlSpace();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->count(), static_cast<int>(kItems.size()));
  // Three steps down from row 0 reach row 3, where the empty entry stands in the stored order.
  for (int k = 0; k < 3; ++k) QTest::keyClick(editor.get(), Qt::Key_Down);
  EXPECT_EQ(list->currentItem()->text(), QString());
  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "a \n");

  // The designed list, one empty entry: a single match that inserts nothing.
  editor->SetCompletionItems({""});
  CtrlSpace();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Raw(), "a \n");
}

TEST_F(CompletionTest, TheListIs262WideWith20RowsInTheHighlightColour) {
  editor->LoadText("\n");
  CtrlSpace();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->width(), 262);
  const int rowHeight = list->fontMetrics().height() + 2;
  EXPECT_EQ(list->height(), 20 * rowHeight + 2 * list->frameWidth());
  const QPalette palette = list->palette();
  // The list never takes the focus, so its inactive colours have to equal the application's active
  // highlight.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
            QApplication::palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_FALSE(list->hasFocus());
}

}  // namespace
}  // namespace editortest
