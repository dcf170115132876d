// Key presses sent to the editor as real key events.
#include "editor/key_bindings.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "editor/editor_ids.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

// Sends key events to an editor widget and checks what they did to the text, caret, selection,
// clipboard, bookmarks, folds and word marks. A typical test loads a text, places the caret,
// presses a key and compares Raw() and the caret with a table row. Loading starts each row from a
// known document, so rows do not build on each other, while the presses inside one row or one
// longer test do, and their order matters. State that has no getter on the editor is read from
// Scintilla through Call. DigitOfKey and LookUpKey are also called directly, with hand-built
// events that carry the native virtual key.
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// One key press with the document and caret before and after it. Lines and columns count from 0,
// as Scintilla counts them, and the text after is compared whole, so a stray change on another
// line fails the row too.
struct EditKeyCase {
  const char* name;
  std::string before;  // LF line ends
  long line, column;   // caret
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  std::string after;
  long caretLine, caretColumn;
};

TEST_F(EditorTest, EditingKeysChangeTheTextAsBound) {
  // Three rows need working out. Smart Tab looks at the line above: in "int  x;" the word x starts
  // at column 5, so Tab on the empty line below inserts five blanks. With no line above it goes to
  // the tab stop at column 8. Ctrl+N splits the line like Ctrl+M, but its caret stays at 0,1
  // instead of moving to the new line.
  const std::vector<EditKeyCase> cases = {
      {"ctrl_y_deletes_line", "a\nb\nc\n", 1, 0, Qt::Key_Y, kCtrl, "a\nc\n", 1, 0},
      {"ctrl_shift_y_to_line_end", "abc def\nx\n", 0, 3, Qt::Key_Y, kCtrl | kShift, "abc\nx\n", 0,
       3},
      {"ctrl_t_deletes_word", "abc def\n", 0, 0, Qt::Key_T, kCtrl, "def\n", 0, 0},
      {"ctrl_backspace_word_before", "abc def\n", 0, 7, Qt::Key_Backspace, kCtrl, "abc \n", 0, 4},
      {"ctrl_m_breaks_line", "ab\n", 0, 1, Qt::Key_M, kCtrl, "a\nb\n", 1, 0},
      {"enter_breaks_line", "ab\n", 0, 1, Qt::Key_Return, Qt::NoModifier, "a\nb\n", 1, 0},
      {"ctrl_n_breaks_after_caret", "ab\n", 0, 1, Qt::Key_N, kCtrl, "a\nb\n", 0, 1},
      {"enter_keeps_indent", "  ab\n", 0, 4, Qt::Key_Return, Qt::NoModifier, "  ab\n  \n", 1, 2},
      {"delete", "ab\n", 0, 0, Qt::Key_Delete, Qt::NoModifier, "b\n", 0, 0},
      {"backspace", "ab\n", 0, 1, Qt::Key_Backspace, Qt::NoModifier, "b\n", 0, 0},
      {"smart_tab_to_word_above", "int  x;\n\n", 1, 0, Qt::Key_Tab, Qt::NoModifier,
       "int  x;\n     \n", 1, 5},
      {"tab_to_tab_stop_without_word_above", "\n", 0, 0, Qt::Key_Tab, Qt::NoModifier, "        \n",
       0, 8},
  };
  for (const EditKeyCase& c : cases) {
    // The row's name goes into any failure message below. The checks are EXPECTs, so one wrong key
    // does not hide the rows after it.
    SCOPED_TRACE(c.name);
    editor->LoadText(c.before);
    // Comes after the load, because the line and column refer to the new text.
    PutCaret(c.line, c.column);
    QTest::keyClick(editor.get(), c.key, c.mods);
    EXPECT_EQ(Raw(), c.after);
    EXPECT_EQ(CaretScintillaLine(), c.caretLine);
    EXPECT_EQ(CaretColumn(), c.caretColumn);
  }
}

// The indent step is two columns. The selection has to survive each key, since the later presses
// act on the same lines without selecting them again.
TEST_F(EditorTest, BlockIndentAndUnindentMoveTheSelectedLines) {
  editor->LoadText("a\n\nb\nc\n");
  Call(Sb::SCI_SETSEL, 0, Call(Sb::SCI_POSITIONFROMLINE, 3));  // lines 0..2, not line 3
  QTest::keyClick(editor.get(), Qt::Key_I, kCtrl | kShift);
  EXPECT_EQ(Raw(), "  a\n\n  b\nc\n");
  // A second indent makes four columns and one unindent goes back to two, which shows that both
  // keys use the same step.
  QTest::keyClick(editor.get(), Qt::Key_I, kCtrl | kShift);
  QTest::keyClick(editor.get(), Qt::Key_U, kCtrl | kShift);
  EXPECT_EQ(Raw(), "  a\n\n  b\nc\n");
  QTest::keyClick(editor.get(), Qt::Key_U, kCtrl | kShift);
  // By now the lines are at column 0 again. Unindenting further must change nothing and must not
  // eat text.
  QTest::keyClick(editor.get(), Qt::Key_U, kCtrl | kShift);
  EXPECT_EQ(Raw(), "a\n\nb\nc\n");
}

TEST_F(EditorTest, UndoAndRedoKeys) {
  const struct {
    const char* name;
    Qt::Key undoKey;
    Qt::KeyboardModifiers undoMods;
    Qt::Key redoKey;
    Qt::KeyboardModifiers redoMods;
  } cases[] = {
      {"ctrl_z_ctrl_shift_z", Qt::Key_Z, kCtrl, Qt::Key_Z, kCtrl | kShift},
      {"alt_backspace", Qt::Key_Backspace, kAlt, Qt::Key_Backspace, kAlt | kShift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText("x\n");
    PutCaret(0, 1);
    // Two separate key presses, yet one undo is expected to take both back. That holds while they
    // are typed close enough together to share an undo step.
    QTest::keyClicks(editor.get(), "yz");
    // An ASSERT, because undo and redo say nothing if the typing itself went wrong.
    ASSERT_EQ(Raw(), "xyz\n");
    QTest::keyClick(editor.get(), c.undoKey, c.undoMods);
    EXPECT_EQ(Raw(), "x\n");
    // Redo must directly follow the undo: an edit in between would drop the step to be redone.
    QTest::keyClick(editor.get(), c.redoKey, c.redoMods);
    EXPECT_EQ(Raw(), "xyz\n");
  }
}

// Covers both the Ctrl letters and the older Insert and Delete keys. Copy and cut without a
// selection must leave the clipboard as it was, not empty it or take the whole line.
TEST_F(EditorTest, ClipboardKeys) {
  QClipboard* clipboard = QApplication::clipboard();
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool select;  // "bc" selected first
    std::string after;
    QString clipboardAfter;
  } cases[] = {
      {"ctrl_c", Qt::Key_C, kCtrl, true, "abcd\n", "bc"},
      {"ctrl_insert", Qt::Key_Insert, kCtrl, true, "abcd\n", "bc"},
      {"ctrl_x", Qt::Key_X, kCtrl, true, "ad\n", "bc"},
      {"shift_delete", Qt::Key_Delete, kShift, true, "ad\n", "bc"},
      {"copy_without_selection", Qt::Key_C, kCtrl, false, "abcd\n", "old"},
      {"cut_without_selection", Qt::Key_X, kCtrl, false, "abcd\n", "old"},
      {"ctrl_v_replaces_selection", Qt::Key_V, kCtrl, true, "aoldd\n", "old"},
      {"shift_insert", Qt::Key_Insert, kShift, false, "aoldbcd\n", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clipboard belongs to the application, not to the document, so loading a text does not
    // reset it. "old" also tells a key that wrote nothing from one that copied.
    clipboard->setText(QStringLiteral("old"));
    editor->LoadText("abcd\n");
    if (c.select) {
      // Positions 1 to 3 of "abcd" are "bc". Pasting over them gives "a" + "old" + "d", while
      // pasting at the bare caret in the other branch gives "a" + "old" + "bcd".
      Call(Sb::SCI_SETSEL, 1, 3);
    } else {
      PutCaret(0, 1);
    }
    QTest::keyClick(editor.get(), c.key, c.mods);
    EXPECT_EQ(Raw(), c.after);
    EXPECT_EQ(clipboard->text(), c.clipboardAfter);
  }
}

TEST_F(EditorTest, PasteIsOrdinaryAndDeleteLeavesTheClipboard) {
  QClipboard* clipboard = QApplication::clipboard();
  // A Windows line break goes in; the document uses LF, so the paste has to convert it. A "\r"
  // left in the text would show up in the comparison below.
  clipboard->setText(QStringLiteral("1\r\n2"));
  editor->LoadText("ab\ncd\n");
  PutCaret(0, 1);
  editor->Paste();
  EXPECT_EQ(Raw(), "a1\n2b\ncd\n");
  // With an empty clipboard, Paste leaves the text alone.
  clipboard->clear();
  editor->Paste();
  EXPECT_EQ(Raw(), "a1\n2b\ncd\n");

  clipboard->setText(QStringLiteral("kept"));
  // Positions 0 to 2 are "a1", the first line without its break, so deleting them leaves an empty
  // line and not one line fewer.
  Call(Sb::SCI_SETSEL, 0, 2);
  editor->DeleteSelection();
  EXPECT_EQ(Raw(), "\n2b\ncd\n");
  editor->DeleteSelection();  // nothing selected: nothing happens
  EXPECT_EQ(Raw(), "\n2b\ncd\n");
  EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
}

// A key event can carry text even when Ctrl or Alt is held. The rows check that such text is not
// inserted when no command of the editor takes the key.
TEST_F(EditorTest, UnboundCtrlAndAltKeysTypeNothing) {
  const struct {
    const char* name;
    // An int, because the Cyrillic codes are not enumerators of Qt::Key; they are cast when the
    // event is sent.
    int key;
    QString text;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"ctrl_cyrillic_ef", 0x0424, QStringLiteral("ф"), kCtrl},
      {"ctrl_shift_cyrillic", 0x042F, QStringLiteral("Я"), kCtrl | kShift},
      {"alt_cyrillic", 0x0410, QStringLiteral("а"), kAlt},
      {"ctrl_q_latin", Qt::Key_Q, QStringLiteral("q"), kCtrl},
      {"ctrl_o_main_window", Qt::Key_O, QStringLiteral("o"), kCtrl},
      {"ctrl_keypad_plus", Qt::Key_Plus, QStringLiteral("+"), kCtrl | Qt::KeypadModifier},
      {"ctrl_keypad_minus", Qt::Key_Minus, QStringLiteral("-"), kCtrl | Qt::KeypadModifier},
      {"ctrl_main_plus", Qt::Key_Plus, QStringLiteral("+"), kCtrl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText("x\n");
    PutCaret(0, 1);
    // The text is passed explicitly, since the point is what the editor does with text that
    // arrives together with the modifier.
    QTest::sendKeyEvent(QTest::Click, editor.get(), static_cast<Qt::Key>(c.key), c.text, c.mods);
    EXPECT_EQ(Raw(), "x\n");
  }
  // The same letter without a modifier is typed.
  QTest::sendKeyEvent(QTest::Click, editor.get(), static_cast<Qt::Key>(0x0424), QStringLiteral("ф"),
                      Qt::NoModifier);
  // Continues from the last row: the document is still "x" with the caret after it, so the typed
  // letter lands there.
  EXPECT_EQ(Raw(), "xф\n");
}

// Qt first offers a key to the focused widget as a ShortcutOverride event. If the widget accepts
// it, the key arrives as an ordinary key press; otherwise a matching shortcut of the window may
// take it. A key claimed by mistake would therefore stop a menu shortcut while the editor has the
// focus.
TEST_F(EditorTest, TheWindowsShortcutsAreNotClaimedButBoundKeysAre) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool claimed;
  } cases[] = {
      {"ctrl_o", Qt::Key_O, kCtrl, false},
      {"ctrl_s", Qt::Key_S, kCtrl, false},
      {"f9", Qt::Key_F9, Qt::NoModifier, false},
      {"ctrl_keypad_plus", Qt::Key_Plus, kCtrl | Qt::KeypadModifier, false},
      {"ctrl_keypad_minus", Qt::Key_Minus, kCtrl | Qt::KeypadModifier, false},
      {"ctrl_y", Qt::Key_Y, kCtrl, true},
      {"ctrl_space", Qt::Key_Space, kCtrl, true},
      {"ctrl_shift_3", Qt::Key_3, kCtrl | kShift, true},
      {"plain_letter", Qt::Key_A, Qt::NoModifier, true},
      // Ctrl+0 is the window's normal font size; the keypad's 0 still goes to bookmark 0.
      {"ctrl_0", Qt::Key_0, kCtrl, false},
      {"ctrl_keypad_0", Qt::Key_0, kCtrl | Qt::KeypadModifier, true},
      {"ctrl_shift_0", Qt::Key_0, kCtrl | kShift, true},
      {"ctrl_equal", Qt::Key_Equal, kCtrl, false},
      {"ctrl_minus", Qt::Key_Minus, kCtrl, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKeyEvent override(QEvent::ShortcutOverride, c.key, c.mods);
    // A new event starts out accepted. Without this line the rows that expect an accepted event
    // would pass even if the editor did nothing.
    override.ignore();
    QApplication::sendEvent(editor.get(), &override);
    EXPECT_EQ(override.isAccepted(), c.claimed);
  }
}

// With Shift held, the key code may be the shifted character instead of the digit. DigitOfKey then
// falls back on the native virtual key: '1' with Key_Exclam gives 1, while the same key with
// virtual key 0 gives -1. A letter gives -1 even with its own virtual key.
TEST_F(EditorTest, DigitOfKeyReadsShiftedDigitKeys) {
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    quint32 virtualKey;
    int digit;
  } cases[] = {
      {Qt::Key_0, kCtrl, 0, 0},
      {Qt::Key_7, kCtrl | kShift, 0, 7},
      {Qt::Key_Exclam, kCtrl | kShift, '1', 1},  // Windows: the virtual key is the digit
      {Qt::Key_QuoteDbl, kCtrl | kShift, '2', 2},
      {Qt::Key_Exclam, kCtrl | kShift, 0, -1},
      {Qt::Key_A, kCtrl, 'A', -1},
  };
  for (const auto& c : cases) {
    // The two zeros around the virtual key are the native scan code and the native modifiers.
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, 0, c.virtualKey, 0);
    EXPECT_EQ(DigitOfKey(e), c.digit) << "key " << c.key;
  }
}

TEST_F(EditorTest, BookmarksAreSetShownAndJumpedTo) {
  editor->LoadText("a\nb\nc\nd\n");
  PutCaret(2, 0);
  QTest::keyClick(editor.get(), Qt::Key_3, kCtrl | kShift);
  // A bookmark's marker number is the first bookmark marker plus its digit, so digit 3 is checked
  // at offset 3.
  EXPECT_TRUE(HasMarker(2, editor_ids::kFirstBookmarkMarker + 3));
  // A margin draws just the markers whose bits are set in its mask, so a marker that is set but
  // missing from the mask would not be seen there.
  EXPECT_TRUE(Call(Sb::SCI_GETMARGINMASKN, editor_ids::kBookmarkMargin) &
              (1L << (editor_ids::kFirstBookmarkMarker + 3)));
  // The caret leaves the bookmarked line first; otherwise the jump could not be told from no
  // movement.
  PutCaret(0, 0);
  QTest::keyClick(editor.get(), Qt::Key_3, kCtrl);
  EXPECT_EQ(CaretScintillaLine(), 2);
  // Setting it on another line moves it; setting it again where it is takes it away.
  PutCaret(1, 0);
  QTest::keyClick(editor.get(), Qt::Key_3, kCtrl | kShift);
  EXPECT_FALSE(HasMarker(2, editor_ids::kFirstBookmarkMarker + 3));
  EXPECT_TRUE(HasMarker(1, editor_ids::kFirstBookmarkMarker + 3));
  QTest::keyClick(editor.get(), Qt::Key_3, kCtrl | kShift);
  EXPECT_FALSE(HasMarker(1, editor_ids::kFirstBookmarkMarker + 3));
  PutCaret(3, 0);
  QTest::keyClick(editor.get(), Qt::Key_3, kCtrl);  // no bookmark 3: the caret stays
  EXPECT_EQ(CaretScintillaLine(), 3);
}

TEST_F(EditorTest, FoldingKeys) {
  editor->LoadText("int main()\n{\n  if (x)\n  {\n    y();\n  }\n}\n");
  // Fold levels come from the lexer as it styles the text. Styling the whole document now makes
  // them available before the keys are pressed.
  Call(Sb::SCI_COLOURISE, 0, -1);
  const auto expanded = [&](long line) { return Call(Sb::SCI_GETFOLDEXPANDED, line) != 0; };
  ASSERT_TRUE(Call(Sb::SCI_GETFOLDLEVEL, 1) & Sb::SC_FOLDLEVELHEADERFLAG);
  ASSERT_TRUE(Call(Sb::SCI_GETFOLDLEVEL, 3) & Sb::SC_FOLDLEVELHEADERFLAG);

  // The digit is the nesting level: 2 folds the inner block and leaves the outer one open, 1 folds
  // the outer one, and 0 opens both again.
  QTest::keyClick(editor.get(), Qt::Key_2, kShift | kAlt);
  EXPECT_TRUE(expanded(1));
  EXPECT_FALSE(expanded(3));
  QTest::keyClick(editor.get(), Qt::Key_1, kShift | kAlt);
  EXPECT_FALSE(expanded(1));
  QTest::keyClick(editor.get(), Qt::Key_0, kShift | kAlt);
  EXPECT_TRUE(expanded(1));
  EXPECT_TRUE(expanded(3));

  PutCaret(4, 4);
  QTest::keyClick(editor.get(), Qt::Key_Insert, kShift | kAlt);
  EXPECT_FALSE(expanded(3));
  EXPECT_TRUE(expanded(1));
}

TEST_F(EditorTest, BracketSelectionModeAndWordMarkKeys) {
  editor->LoadText("f(a[b]) foo foo2 foo\n");
  PutCaret(0, 1);
  QTest::keyClick(editor.get(), Qt::Key_B, kCtrl | kShift);
  // The caret was before "(" at position 1 and lands before its partner ")" at 6; the square
  // brackets in between are passed over.
  EXPECT_EQ(Call(Sb::SCI_GETCURRENTPOS), 6);

  QTest::keyClick(editor.get(), Qt::Key_C, kCtrl | kShift);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONMODE), Sb::SC_SEL_RECTANGLE);
  QTest::keyClick(editor.get(), Qt::Key_L, kCtrl | kShift);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONMODE), Sb::SC_SEL_LINES);
  QTest::keyClick(editor.get(), Qt::Key_N, kCtrl | kShift);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONMODE), Sb::SC_SEL_STREAM);

  PutCaret(0, 9);  // inside the first "foo"
  QTest::keyClick(editor.get(), Qt::Key_M, kAlt);
  // An indicator value other than 0 at a position means that the position is marked.
  const auto marked = [&](long pos) {
    return Call(Sb::SCI_INDICATORVALUEAT, editor_ids::kWordMarkIndicator, pos) != 0;
  };
  EXPECT_TRUE(marked(8));
  // The words start at 8, 12 and 17. Marking reaches the other whole-word "foo" at 17, not just
  // the one under the caret.
  EXPECT_TRUE(marked(17));
  EXPECT_FALSE(marked(12));  // foo2 is another word
  QTest::keyClick(editor.get(), Qt::Key_M, kAlt);
  EXPECT_FALSE(marked(8));
  EXPECT_EQ(Raw(), "f(a[b]) foo foo2 foo\n");
}

TEST_F(EditorTest, MovementAndColumnSelectionKeys) {
  editor->LoadText("abc\ndef\nghi\n");
  PutCaret(0, 1);
  // Down moves the caret from 0,1 to 1,1 and Right to 1,2, so the rectangle covers column 1 to 2
  // on two lines. Scintilla keeps one selection range for each of those lines.
  QTest::keyClick(editor.get(), Qt::Key_Down, kShift | kAlt);
  QTest::keyClick(editor.get(), Qt::Key_Right, kShift | kAlt);
  EXPECT_TRUE(Call(Sb::SCI_SELECTIONISRECTANGLE));
  ASSERT_EQ(Call(Sb::SCI_GETSELECTIONS), 2);
  for (long n = 0; n < 2; ++n) {
    const long lineStart = Call(Sb::SCI_POSITIONFROMLINE, n);
    EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNSTART, n), lineStart + 1);
    EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNEND, n), lineStart + 2);
  }
  QTest::keyClick(editor.get(), Qt::Key_End, kCtrl);
  EXPECT_EQ(Call(Sb::SCI_GETCURRENTPOS), Call(Sb::SCI_GETLENGTH));
  // Extends from the end of the document, where the key before left the caret, so the selection
  // starts at 0.
  QTest::keyClick(editor.get(), Qt::Key_Home, kCtrl | kShift);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONSTART), 0);
  QTest::keyClick(editor.get(), Qt::Key_A, kCtrl);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONEND), Call(Sb::SCI_GETLENGTH));
  // The caret may go past the end of a line.
  PutCaret(0, 3);
  QTest::keyClick(editor.get(), Qt::Key_Right);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0), 1);
  EXPECT_FALSE(editor->overwriteMode());
  QTest::keyClick(editor.get(), Qt::Key_Insert);
  EXPECT_TRUE(editor->overwriteMode());
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

// Ctrl with a movement key, together with Shift+Alt, extends a column selection.
TEST_F(EditorTest, CtrlShiftAltMovementKeysSelectAColumn) {
  const struct {
    const char* name;
    long line, column;  // caret before
    Qt::Key key;
    // Word moves go to word starts: from 1,6 inside "jkl" to 1,4. The page keys reach the first or
    // last line of this short text and keep the column.
    long caretLine, caretColumn;  // the column selection's caret after
  } cases[] = {
      {"word_right", 0, 0, Qt::Key_Right, 0, 4},    {"word_left", 1, 6, Qt::Key_Left, 1, 4},
      {"document_start", 2, 2, Qt::Key_Home, 0, 0}, {"document_end", 0, 1, Qt::Key_End, 2, 7},
      {"page_top", 2, 2, Qt::Key_PageUp, 0, 2},     {"page_bottom", 0, 1, Qt::Key_PageDown, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText("abc def\nghi jkl\nmno pqr");
    PutCaret(c.line, c.column);
    QTest::keyClick(editor.get(), c.key, kCtrl | kShift | kAlt);
    EXPECT_TRUE(Call(Sb::SCI_SELECTIONISRECTANGLE));
    const long anchor = Call(Sb::SCI_GETRECTANGULARSELECTIONANCHOR);
    const long caret = Call(Sb::SCI_GETRECTANGULARSELECTIONCARET);
    // The anchor must stay where the caret was before the key. These two positions belong to the
    // rectangle as a whole, apart from the ranges of its lines.
    EXPECT_EQ(anchor, Call(Sb::SCI_POSITIONFROMLINE, c.line) + c.column);
    EXPECT_EQ(caret, Call(Sb::SCI_POSITIONFROMLINE, c.caretLine) + c.caretColumn);
    EXPECT_EQ(Raw(), "abc def\nghi jkl\nmno pqr\n");
  }
  // A second key goes on from the column selection's caret; Shift+Alt keeps extending it.
  editor->LoadText("abc def\nghi jkl\nmno pqr");
  PutCaret(0, 0);
  QTest::keyClick(editor.get(), Qt::Key_Down, kShift | kAlt);
  // Down has made the caret 1,0. The first word move takes it to 1,4 and the second to 1,7, the
  // end of "ghi jkl", so both lines are selected from column 0 to 7.
  QTest::keyClick(editor.get(), Qt::Key_Right, kCtrl | kShift | kAlt);
  QTest::keyClick(editor.get(), Qt::Key_Right, kCtrl | kShift | kAlt);
  EXPECT_TRUE(Call(Sb::SCI_SELECTIONISRECTANGLE));
  ASSERT_EQ(Call(Sb::SCI_GETSELECTIONS), 2);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNSTART, 0), 0);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNEND, 0), 7);
  EXPECT_EQ(Call(Sb::SCI_GETSELECTIONNEND, 1), Call(Sb::SCI_POSITIONFROMLINE, 1) + 7);
}

// A letter binding works by the physical key when the layout types another
// script: Windows reports the letter's virtual key, X11 and Wayland its place.
TEST_F(EditorTest, LetterBindingsWorkByThePhysicalKeyInARussianLayout) {
  const struct {
    const char* name;
    int key;  // what the Russian layout reports
    QString text;
    Qt::KeyboardModifiers mods;
    quint32 virtualKey;
    // An empty BoundKey means that nothing is bound. The message matters for the Scintilla action,
    // where it says which command runs. Without a virtual key the letter cannot be matched, and
    // without a modifier it stays ordinary text even though its virtual key is 'M'.
    BoundKey expected;
  } cases[] = {
      {"alt_m_is_alt_ь", 0x042C, QStringLiteral("ь"), kAlt, 'M', {EditorAction::ToggleWordMarks}},
      {"ctrl_y_is_ctrl_н",
       0x041D,
       QStringLiteral("н"),
       kCtrl,
       'Y',
       {EditorAction::Scintilla, Sb::SCI_LINEDELETE}},
      {"ctrl_shift_b_is_ctrl_shift_и",
       0x0418,
       QStringLiteral("И"),
       kCtrl | kShift,
       'B',
       {EditorAction::MatchingBracket}},
      {"ctrl_z_is_ctrl_я", 0x042F, QStringLiteral("я"), kCtrl, 'Z', {EditorAction::Undo}},
      {"no_virtual_key", 0x042C, QStringLiteral("ь"), kAlt, 0, {}},
      {"plain_letter_is_typed", 0x042C, QStringLiteral("ь"), Qt::NoModifier, 'M', {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, 0, c.virtualKey, 0, c.text);
    const BoundKey bound = LookUpKey(e);
    EXPECT_EQ(bound.action, c.expected.action);
    EXPECT_EQ(bound.sciMessage, c.expected.sciMessage);
  }
  // Alt+M by its physical key marks the word at the caret, as Alt+M does.
  editor->LoadText("foo bar foo");
  PutCaret(0, 1);
  QKeyEvent press(QEvent::KeyPress, 0x042C, kAlt, 0, 'M', 0, QStringLiteral("ь"));
  QApplication::sendEvent(editor.get(), &press);
  // Position 8 is the second "foo", away from the caret, so the mark must come from the word
  // search. The text check after it shows that the letter was not typed as well.
  EXPECT_NE(Call(Sb::SCI_INDICATORVALUEAT, editor_ids::kWordMarkIndicator, 8), 0);
  EXPECT_EQ(Raw(), "foo bar foo\n");
}

// One undo step takes back at most the line being typed: a line break and a
// pause in typing end the step.
TEST_F(EditorTest, UndoTakesBackTypingUpToALineBreakOrAPause) {
  // A pause far longer than the typing takes, so that only the line breaks can end a step in this
  // part, even on a slow machine.
  editor->SetUndoPauseForTesting(100000);
  editor->LoadText("");
  QTest::keyClicks(editor.get(), "int main()");
  QTest::keyClick(editor.get(), Qt::Key_Return);
  QTest::keyClicks(editor.get(), "{");
  QTest::keyClick(editor.get(), Qt::Key_Return);
  QTest::keyClicks(editor.get(), "return 0;");
  ASSERT_EQ(Raw(), "int main()\n{\nreturn 0;\n");
  // The five undos take back "return 0;", the break before it, "{", the break before that, and
  // "int main()". Each line break is a step of its own. Raw() gives every line a final break, but
  // an empty document reads as "".
  const char* const steps[] = {"int main()\n{\n\n", "int main()\n{\n", "int main()\n\n",
                               "int main()\n", ""};
  for (const char* expected : steps) {
    QTest::keyClick(editor.get(), Qt::Key_Z, kCtrl);
    EXPECT_EQ(Raw(), expected);
  }
  // Typing on one line after a pause: the part after the pause is its own step.
  editor->SetUndoPauseForTesting(250);
  editor->LoadText("");
  QTest::keyClicks(editor.get(), "abc");
  // Longer than the pause of 250 set above, so "def" starts a new step although it continues the
  // same line.
  QTest::qWait(400);
  QTest::keyClicks(editor.get(), "def");
  QTest::keyClick(editor.get(), Qt::Key_Z, kCtrl);
  EXPECT_EQ(Raw(), "abc\n");
  QTest::keyClick(editor.get(), Qt::Key_Z, kCtrl);
  EXPECT_EQ(Raw(), "");
}

}  // namespace
}  // namespace editortest
