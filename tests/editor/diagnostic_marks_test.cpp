// Compiler-message marks: character columns to places in the line, the underline's extent,
// clearing.
#include "editor/diagnostic_marks.h"

#include "editor/editor_ids.h"

#include "editor_fixture.h"

namespace editortest {
namespace {

// Checks how a 1-based character column becomes a 0-based byte offset, and how marks in a shown
// editor underline a word, move with their line and disappear on clearing. The fixture prepares
// the editor for marks before a test adds one. Add returns a handle, which LineOf turns into the
// mark's present 0-based line, or -1 once it is gone.
TEST(DiagnosticColumns, CharacterColumnsCountEveryCharacterOnceTabsToo) {
  struct Case {
    const char* line;
    int column;
    std::size_t offset;
  } const cases[] = {
      {"int a = 5", 1, 0}, {"int a = 5", 5, 4}, {"\tint a;", 2, 1}, {"\tint a;", 3, 2},
      {"ab\tc", 4, 3},     {"  а = 1;", 3, 2},  // Cyrillic а: one column, two bytes
      {"  а = 1;", 5, 5},  {"short", 40, 5},    // past the end: the line's end
      {"", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.column));
    EXPECT_EQ(diagnostic_marks::ByteOffsetOfColumn(c.line, c.column), c.offset);
  }
}

class DiagnosticMarksTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    diagnostic_marks::SetUp(*editor);
  }
  // The underlined text of an indicator.
  std::string Underlined(int indicator) const {
    std::string text;
    // Goes byte by byte, so separate underlined ranges would come out joined with nothing between
    // them.
    for (long p = 0; p < Call(Sb::SCI_GETLENGTH); ++p) {
      if (Call(Sb::SCI_INDICATORVALUEAT, indicator, p) != 0)
        text += static_cast<char>(Call(Sb::SCI_GETCHARAT, p));
    }
    return text;
  }
};

TEST_F(DiagnosticMarksTest, TheWordAtTheColumnIsUnderlinedAndTheMarkFollowsItsLine) {
  editor->LoadText("int main() {\n    int summa = 0\n    return summa;\n}\n");
  // The line is 0-based and the column 1-based: after four blanks, "int" and one more blank,
  // column 9 is the "s" of "summa".
  const int error = diagnostic_marks::Add(*editor, 1, 9, diagnostic_marks::Severity::Error);
  // With column 0 the mark goes to the first word behind the indent.
  const int warning = diagnostic_marks::Add(*editor, 2, 0, diagnostic_marks::Severity::Warning);
  EXPECT_EQ(Underlined(editor_ids::kErrorIndicator), "summa");
  EXPECT_EQ(Underlined(editor_ids::kWarningIndicator), "return");
  EXPECT_EQ(diagnostic_marks::Add(*editor, 40, 1, diagnostic_marks::Severity::Error), -1);

  PutCaret(0, 0);
  // One line inserted at the top moves both marks down by one, from 1 to 2 and from 2 to 3.
  editor->insert(QStringLiteral("// new\n"));
  EXPECT_EQ(diagnostic_marks::LineOf(*editor, error), 2);
  EXPECT_EQ(diagnostic_marks::LineOf(*editor, warning), 3);

  diagnostic_marks::ClearAll(*editor);
  EXPECT_EQ(Underlined(editor_ids::kErrorIndicator), "");
  EXPECT_EQ(Underlined(editor_ids::kWarningIndicator), "");
  EXPECT_EQ(diagnostic_marks::LineOf(*editor, error), -1);
}

}  // namespace
}  // namespace editortest
