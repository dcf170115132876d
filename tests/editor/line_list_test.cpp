// The editor as a list of lines: setting text, appending and inserting, errors, round trips.
#include <QTest>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace editortest {
namespace {

using LineVec = std::vector<std::string>;

// One text given to the editor, the lines it must be split into, and the text it must give back.
// The text given back has CRLF after every line, whatever breaks came in.
struct TextCase {
  const char* name;
  std::string text;
  LineVec lines;
  std::string whole;
};

// The empty text has no lines at all, while a single break is one empty line. "\r", "\n" and
// "\r\n" each end a line, so "a\nb\rc\r\nd" has four. Bytes that are not UTF-8 must pass through
// unchanged, and the row with a NUL needs explicit lengths because a plain literal would end at
// it.
const std::vector<TextCase> kTextCases = {
    {"empty", "", {}, ""},
    {"crlf_after_last", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
    {"no_break_after_last", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
    {"mixed_breaks", "a\nb\rc\r\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
    {"one_empty_line", "\r\n", {""}, "\r\n"},
    {"empty_lines_around", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}, "\r\n\r\nx\r\n\r\n"},
    {"cyrillic", "Привет\r\nмир", {"Привет", "мир"}, "Привет\r\nмир\r\n"},
    {"raw_cp866_bytes",
     "\x8f\xe0\xa8\r\n\xff",
     {"\x8f\xe0\xa8", "\xff"},
     "\x8f\xe0\xa8\r\n\xff\r\n"},
    {"nul_byte", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}, std::string("a\0b\r\n", 5)},
    {"trailing_blanks_kept", "  \r\nx  \r\n", {"  ", "x  "}, "  \r\nx  \r\n"},
};

// Both ways of replacing the text must agree on the lines, although they differ in undo and in the
// modified flag.
TEST_F(EditorTest, SetWholeTextAndLoadTextGiveTheListsLines) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    editor->SetWholeText(c.text);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_TRUE(testsupport::BytesEqual(c.whole, editor->WholeText()));
    editor->LoadText(c.text);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_TRUE(testsupport::BytesEqual(c.whole, editor->WholeText()));
    // Opening and saving again keeps exactly the lines.
    for (int round = 0; round < 3; ++round) editor->LoadText(editor->WholeText());
    // Three rounds of loading the editor's own output: a break added or lost on each save would
    // pile up and show here.
    EXPECT_TRUE(testsupport::BytesEqual(c.whole, editor->WholeText()));
  }
}

struct InsertCase {
  const char* name;
  // Here a final break counts: "a\nb\n" is three lines with an empty last one, whereas loading the
  // same text from a file gives two.
  std::string raw;  // document before, LF line ends, as typed or set
  long index;       // -1 appends
  std::string line;
  LineVec expected;
};

TEST_F(EditorTest, AppendAndInsertPutTheLineAtItsIndex) {
  const std::vector<InsertCase> cases = {
      {"append_to_empty", "", -1, "x", {"x"}},
      {"insert_into_empty", "", 0, "x", {"x"}},
      {"append_empty_line", "", -1, "", {""}},
      {"insert_at_start", "a\nb", 0, "x", {"x", "a", "b"}},
      {"insert_in_middle", "a\nb", 1, "x", {"a", "x", "b"}},
      {"insert_at_count_appends", "a\nb", 2, "x", {"a", "b", "x"}},
      {"append_after_typed_empty_last_line", "a\nb\n", -1, "x", {"a", "b", "", "x"}},
      {"insert_before_typed_empty_last_line", "a\nb\n", 2, "x", {"a", "b", "x", ""}},
      {"cyrillic_line", "a", 0, "строка", {"строка", "a"}},
      {"line_with_trailing_blank",
       "a",
       1,
       "  int numbers[4] {1, 2, 3, 4}; ",
       {"a", "  int numbers[4] {1, 2, 3, 4}; "}},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the document directly instead of loading it, so the final line break stays as an empty
    // last line, just as if it had been typed.
    editor->setText(QString::fromUtf8(c.raw));
    if (c.index < 0) {
      editor->AppendLine(c.line);
    } else {
      // The index is signed so that -1 can mean append; it is converted once that value is ruled
      // out.
      editor->InsertLine(static_cast<std::size_t>(c.index), c.line);
    }
    EXPECT_EQ(Lines(), c.expected);
    std::string whole;
    // The saved form is rebuilt from the expected lines, each followed by CRLF, the last one
    // included.
    for (const std::string& l : c.expected) whole += l + "\r\n";
    EXPECT_TRUE(testsupport::BytesEqual(whole, editor->WholeText()));
  }
}

// An index equal to the line count is allowed and appends, so the first refused one is the count
// plus one: 1 in an empty editor, 3 after two lines.
TEST_F(EditorTest, OutOfRangeIndexIsRefusedAndChangesNothing) {
  const struct {
    std::string text;
    std::size_t index;
    const char* message;
  } cases[] = {
      {"", 1, "Недопустимый номер строки списка: 1"},
      {"a\r\nb\r\n", 3, "Недопустимый номер строки списка: 3"},
      {"a\r\nb\r\n", 1000000, "Недопустимый номер строки списка: 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    editor->LoadText(c.text);
    // A try block instead of EXPECT_THROW, because the message shown to the user is compared as
    // well.
    try {
      editor->InsertLine(c.index, "x");
      ADD_FAILURE() << "no error";
    } catch (const platform::IndexError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(testsupport::BytesEqual(c.text, editor->WholeText()));
    // A refused insert must not mark the document as changed, nor leave part of an edit behind.
    EXPECT_FALSE(editor->isModified());
  }
  editor->LoadText("a\r\n");
  // Reading has a tighter limit than inserting: with one line only index 0 can be read, while
  // index 1 would still be accepted for an insert.
  EXPECT_THROW(editor->Line(1), platform::IndexError);
}

TEST_F(EditorTest, EmptyEditorHasNoLinesAndItsCaretIsOnLineOne) {
  EXPECT_EQ(editor->LineCount(), 0u);
  EXPECT_EQ(editor->CaretLine(), 1u);
  EXPECT_EQ(editor->WholeText(), "");
  // What a snippet does in an empty editor: an empty line, then the snippet at index 1.
  editor->AppendLine("");
  // CaretLine() counts from 1 and InsertLine from 0, so the caret's line number is the index just
  // below the caret. The empty line has to be appended first, since index 1 is refused while there
  // are no lines.
  editor->InsertLine(editor->CaretLine(), "#include <iostream>");
  EXPECT_EQ(Lines(), (LineVec{"", "#include <iostream>"}));
}

TEST_F(EditorTest, InsertingBelowTheCaretKeepsTheCaretOnItsLine) {
  editor->LoadText("1\r\n2\r\n3\r\n4\r\n5\r\n");
  // Counts from 0, so this is the third line, which CaretLine() reports as 3.
  PutCaret(2, 1);
  ASSERT_EQ(editor->CaretLine(), 3u);
  editor->AppendLine("");
  // The index grows with k; a fixed index 3 would put the lines in reverse order.
  for (std::size_t k = 0; k < 4; ++k) editor->InsertLine(3 + k, "for" + std::to_string(k));
  EXPECT_EQ(Lines(), (LineVec{"1", "2", "3", "for0", "for1", "for2", "for3", "4", "5", ""}));
  EXPECT_EQ(editor->CaretLine(), 3u);
  EXPECT_EQ(CaretColumn(), 1);
  // Lines inserted above move the caret down with its text.
  editor->InsertLine(0, "top");
  EXPECT_EQ(editor->CaretLine(), 4u);
}

// The rows shown are the line list: no row after the final line break.
TEST_F(EditorTest, RowsShownAreExactlyTheLineList) {
  const struct {
    const char* name;
    std::string file;
    // An empty document still shows one row although LineCount() is 0, because Scintilla has at
    // least one line.
    long rows;            // rows the editor shows and numbers
    std::size_t endLine;  // caret line after Ctrl+End
    long endColumn;
    std::string afterEnter;  // saved text after Enter at Ctrl+End
  } cases[] = {
      {"empty", "", 1, 1, 0, "\r\n\r\n"},
      {"one_empty_line", "\r\n", 1, 1, 0, "\r\n\r\n"},
      {"two_lines", "a\r\nb\r\n", 2, 2, 1, "a\r\nb\r\n\r\n"},
      {"no_final_break", "a\r\nb", 2, 2, 1, "a\r\nb\r\n\r\n"},
      {"empty_last_line", "a\r\n\r\n", 2, 2, 0, "a\r\n\r\n\r\n"},
      {"cyrillic", "мир\r\n", 1, 1, 3, "мир\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText(c.file);
    EXPECT_EQ(Call(Sb::SCI_GETLINECOUNT), c.rows);
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->CaretLine(), c.endLine);
    // Columns are characters, not bytes: the end of "мир" is column 3, though the word takes six
    // bytes in UTF-8.
    EXPECT_EQ(CaretColumn(), c.endColumn);
    EXPECT_EQ(CaretScintillaLine() + 1, static_cast<long>(c.endLine));
    // Saving writes the file as it was read.
    const std::string saved = c.file.empty() || c.file.ends_with("\r\n") ? c.file : c.file + "\r\n";
    EXPECT_TRUE(testsupport::BytesEqual(saved, editor->WholeText()));
    // Enter at the end of the last line makes a real empty line, shown and saved.
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_TRUE(testsupport::BytesEqual(c.afterEnter, editor->WholeText()));
    // After Enter the document is no longer empty, so rows and lines agree in every case. From the
    // empty file, Enter gives two empty lines.
    EXPECT_EQ(static_cast<std::size_t>(Call(Sb::SCI_GETLINECOUNT)), editor->LineCount());
  }
}

TEST_F(EditorTest, InsertingAtTheEndKeepsTheCaretAtTheEndOfTheLastLine) {
  editor->LoadText("a\r\nb\r\n");
  Call(Sb::SCI_DOCUMENTEND);
  EXPECT_EQ(editor->CaretLine(), 2u);
  editor->InsertLine(editor->CaretLine(), "x");
  EXPECT_EQ(Lines(), (LineVec{"a", "b", "x"}));
  // The new text goes in exactly where the caret stands, at the end of "b". The caret must stay
  // there and not be pushed along to "x".
  EXPECT_EQ(CaretScintillaLine(), 1);
  EXPECT_EQ(CaretColumn(), 1);
  EXPECT_EQ(Call(Sb::SCI_GETLINECOUNT), 3);
}

TEST_F(EditorTest, LoadLinesFromFileTakesTheBytesUnchanged) {
  testsupport::TempDir dir("velmor-editor");
  const std::string name = dir.file("src.cpp");
  testsupport::WriteBytes(name, "\x8f\xe0\xa8\xa2\xa5\xe2\r\nx\ry\n");
  editor->LoadLinesFromFile(name);
  // Invalid UTF-8 survives as it is; only the line breaks are made uniform, so the lone "\r" also
  // ends a line.
  EXPECT_EQ(Lines(), (LineVec{"\x8f\xe0\xa8\xa2\xa5\xe2", "x", "y"}));
  EXPECT_TRUE(
      testsupport::BytesEqual("\x8f\xe0\xa8\xa2\xa5\xe2\r\nx\r\ny\r\n", editor->WholeText()));

  editor->LoadText("keep\r\n");
  // A failed load must throw before it touches the document, which the next check confirms.
  EXPECT_THROW(editor->LoadLinesFromFile(dir.file("missing.cpp")), platform::FileError);
  EXPECT_EQ(editor->WholeText(), "keep\r\n");
}

TEST_F(EditorTest, SetWholeTextIsUndoableButLoadTextIsAFreshFile) {
  editor->LoadText("first\r\n");
  EXPECT_FALSE(editor->isModified());
  // Loading leaves nothing to undo, so the user cannot step back into the file that was open
  // before.
  EXPECT_FALSE(editor->isUndoAvailable());
  editor->SetWholeText("second\r\n");
  EXPECT_TRUE(editor->isModified());
  // One undo brings the whole former text back, so the replacement has to be a single undo step.
  // ClearAll below follows the same rule.
  editor->undo();
  EXPECT_EQ(editor->WholeText(), "first\r\n");
  editor->ClearAll();
  EXPECT_EQ(editor->LineCount(), 0u);
  editor->undo();
  EXPECT_EQ(editor->WholeText(), "first\r\n");
  editor->ClearLines();
  EXPECT_EQ(editor->LineCount(), 0u);
}

}  // namespace
}  // namespace editortest
