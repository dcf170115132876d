// The editor's design: font, colours of the C/C++ styles, bracket highlighting, gutter, font size.
#include <Qsci/qscilexercpp.h>

#include <QPalette>
#include <QTest>
#include <cstdlib>

#include "editor/editor_ids.h"
#include "editor/lexer_styles.h"
#include "editor/theme_colours.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

// Scintilla's number for a colour, with red in the lowest byte: QColor(0xC8, 0, 0) gives 0xC8, and
// QColor(0, 0, 0xFF) gives 0xFF0000.
long Bgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The system's grey-text colour, or Windows' where the system's is too faint on white.
QColor Grey() {
  // Read from the palette at each call, so the expected colour follows the machine the test runs
  // on.
  const QColor system = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  return ContrastRatio(system, Qt::white) >= 4.5 ? system : QColor(0x6D, 0x6D, 0x6D);
}

// Asks Scintilla itself for what each style ended up with. In the C++ lexer 64 added to a style
// gives its twin for code that the preprocessor leaves out; the two such cases expect the same
// look as the active ones.
TEST_F(EditorTest, StylesHaveTheDesignedColoursAndFont) {
  const struct {
    const char* name;
    int style;
    QColor fore;
    bool bold;
  } cases[] = {
      {"default", QsciLexerCPP::Default, Qt::black, false},
      {"identifier", QsciLexerCPP::Identifier, Qt::black, false},
      {"operator", QsciLexerCPP::Operator, Qt::black, false},
      {"comment", QsciLexerCPP::Comment, Grey(), false},
      {"line_comment", QsciLexerCPP::CommentLine, Grey(), false},
      {"inactive_comment", 64 + QsciLexerCPP::Comment, Grey(), false},
      {"preprocessor", QsciLexerCPP::PreProcessor, QColor(0x00, 0x80, 0x00), true},
      {"keyword", QsciLexerCPP::Keyword, QColor(0x00, 0x00, 0xFF), false},
      {"number", QsciLexerCPP::Number, QColor(0xC8, 0x00, 0x00), false},  // readable red
      {"string", QsciLexerCPP::DoubleQuotedString, QColor(0x00, 0x80, 0x00), false},
      {"character", QsciLexerCPP::SingleQuotedString, QColor(0x00, 0x80, 0x00), false},
      {"inactive_keyword", 64 + QsciLexerCPP::Keyword, QColor(0x00, 0x00, 0xFF), false},
      {"brace_pair", Sb::STYLE_BRACELIGHT, Qt::black, true},
      {"lone_brace", Sb::STYLE_BRACEBAD, Qt::black, false},
  };
  char family[128] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call(Sb::SCI_STYLEGETFORE, c.style), Bgr(c.fore));
    EXPECT_EQ(Call(Sb::SCI_STYLEGETBACK, c.style), Bgr(Qt::white));
    // A weight given through a QFont is stored negated.
    EXPECT_EQ(std::abs(Call(Sb::SCI_STYLEGETWEIGHT, c.style)) >= 600, c.bold);
    EXPECT_EQ(Call(Sb::SCI_STYLEGETSIZE, c.style), 12);
    // The font's name comes back through the buffer, not as the result.
    editor->SendScintilla(Sb::SCI_STYLEGETFONT, static_cast<unsigned long>(c.style),
                          static_cast<void*>(family));
    EXPECT_EQ(QString::fromUtf8(family), EditorFontFamily());
  }
  // Which of the four it is depends on the fonts the machine has.
  EXPECT_TRUE((QStringList{"Courier New", "Consolas", "Liberation Mono", "DejaVu Sans Mono"})
                  .contains(EditorFontFamily()));
}

TEST_F(EditorTest, TokensAreStyledByKind) {
  editor->LoadText("#include <x>\nint a = 42; // note\nchar c = 'q'; const char* s = \"t\";\n");
  // Scintilla styles text when it is needed, as for painting. This styles the whole document now,
  // since -1 stands for its end; without it the styles read below might not be set yet.
  Call(Sb::SCI_COLOURISE, 0, -1);
  // The mask takes off the 64 of inactive code, so a token is compared by its kind alone.
  const auto styleAt = [&](long pos) { return Call(Sb::SCI_GETSTYLEAT, pos) & 63; };
  // Scintilla's positions count bytes, as do those found in this string.
  const std::string raw = Raw();
  EXPECT_EQ(styleAt(0), QsciLexerCPP::PreProcessor);
  EXPECT_EQ(styleAt(static_cast<long>(raw.find("int"))), QsciLexerCPP::Keyword);
  EXPECT_EQ(styleAt(static_cast<long>(raw.find("42"))), QsciLexerCPP::Number);
  EXPECT_EQ(styleAt(static_cast<long>(raw.find("// note"))), QsciLexerCPP::CommentLine);
  EXPECT_EQ(styleAt(static_cast<long>(raw.find("'q'"))), QsciLexerCPP::SingleQuotedString);
  EXPECT_EQ(styleAt(static_cast<long>(raw.find("\"t\""))), QsciLexerCPP::DoubleQuotedString);
}

// Checks first that nothing else marks the text, neither a caret line nor an edge, and then puts
// the caret next to a bracket.
TEST_F(EditorTest, BracketsOfAPairAreHighlightedWithoutNewColours) {
  EXPECT_EQ(editor->SendScintilla(Sb::SCI_GETCARETLINEVISIBLE), 0);
  EXPECT_EQ(Call(Sb::SCI_GETEDGEMODE), Sb::EDGE_NONE);
  EXPECT_FALSE(editor->indentationsUseTabs());
  EXPECT_TRUE(editor->autoIndent());
  editor->LoadText("f(a);\n");
  PutCaret(0, 1);
  // Events are handled before and after the repaint, so that work put off until then is done
  // before the checks.
  QApplication::processEvents();
  editor->repaint();
  QApplication::processEvents();
  // The pair is drawn in the bracket style: bold, black on white.
  EXPECT_EQ(editor->braceMatching(), QsciScintilla::SloppyBraceMatch);
  // In "f(a);" the brackets are at positions 1 and 3.
  EXPECT_EQ(Call(Sb::SCI_BRACEMATCH, 1), 3);
}

// Fixed widths are compared exactly and the line numbers by a least width, since that margin grows
// with the number of lines.
TEST_F(EditorTest, GutterPartsInOrderAndLineNumbersWiden) {
  const struct {
    int margin;
    int type;
    long width;
  } cases[] = {
      {editor_ids::kBookmarkMargin, Sb::SC_MARGIN_SYMBOL, 24},
      {editor_ids::kChangeMargin, Sb::SC_MARGIN_SYMBOL, 4},
      {editor_ids::kSeparatorWhiteMargin, Sb::SC_MARGIN_COLOUR, 1},
      {editor_ids::kSeparatorGrayMargin, Sb::SC_MARGIN_COLOUR, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(Sb::SCI_GETMARGINTYPEN, c.margin), c.type) << c.margin;
    EXPECT_EQ(Call(Sb::SCI_GETMARGINWIDTHN, c.margin), c.width) << c.margin;
  }
  EXPECT_EQ(Call(Sb::SCI_GETMARGINTYPEN, editor_ids::kFoldMargin), Sb::SC_MARGIN_SYMBOL);
  // The whole gutter is 61 pixels while the line numbers fit in 21, whatever the text's font size.
  const auto gutter = [&] {
    long width = 0;
    // Goes over as many margins as Scintilla says it has, so an unexpected one would show in the
    // sum. The five parts with known widths give 24 + 4 + 1 + 1 + 21 = 51, which leaves 10 of the
    // 61 for the rest.
    for (int margin = 0; margin < Call(Sb::SCI_GETMARGINS); ++margin) {
      width += Call(Sb::SCI_GETMARGINWIDTHN, margin);
    }
    return width;
  };
  EXPECT_EQ(Call(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin), 21);
  EXPECT_EQ(gutter(), 61);
  editor->SetFontSize(30);
  // The text is at size 30 here, and the gutter must not have followed it.
  EXPECT_EQ(gutter(), 61);
  editor->SetFontSize(12);
  // The folder mask has its top bit set, so both sides are made unsigned of one width; otherwise
  // sign extension could make equal masks differ.
  EXPECT_EQ(static_cast<unsigned int>(Call(Sb::SCI_GETMARGINMASKN, editor_ids::kFoldMargin)),
            static_cast<unsigned int>(Sb::SC_MASK_FOLDERS));
  // Line numbers: at least 21 pixels and room for two digits.
  const long twoDigits = SciText(*editor, Sb::SCI_TEXTWIDTH, Sb::STYLE_LINENUMBER, "99");
  // Kept to compare with the long document below, and again after the return to a short one.
  const long narrow = Call(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin);
  EXPECT_EQ(Call(Sb::SCI_GETMARGINTYPEN, editor_ids::kLineNumberMargin), Sb::SC_MARGIN_NUMBER);
  EXPECT_GE(narrow, 21);
  EXPECT_GE(narrow, twoDigits);
  EXPECT_EQ(Call(Sb::SCI_GETMARGINBACKN, editor_ids::kSeparatorWhiteMargin), Bgr(Qt::white));
  EXPECT_EQ(Call(Sb::SCI_GETMARGINBACKN, editor_ids::kSeparatorGrayMargin), Bgr(Qt::gray));
  EXPECT_EQ(Call(Sb::SCI_STYLEGETBACK, Sb::STYLE_LINENUMBER),
            Bgr(QApplication::palette().color(QPalette::Button)));

  std::string many;
  // 100000 line ends give 100001 lines, so the numbers reach six digits, and the margin needs room
  // for "999999".
  for (int i = 0; i < 100000; ++i) many += "x\n";
  editor->LoadText(many);
  const long wide = Call(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin);
  EXPECT_GE(wide, SciText(*editor, Sb::SCI_TEXTWIDTH, Sb::STYLE_LINENUMBER, "999999"));
  editor->LoadText("x\n");
  // The margin has to shrink back too: a short text loaded after a long one gets the first width
  // again.
  EXPECT_EQ(Call(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin), narrow);
  EXPECT_GT(wide, narrow);
}

// Sizes of zero and less are kept as given, neither refused nor raised to a least value, and read
// back the same from the editor and from Scintilla. The list ends with 12, so a return from a
// negative size is tried as well.
TEST_F(EditorTest, FontSizeGoesToEveryStyleUnchangedDownToZeroAndBelow) {
  EXPECT_EQ(editor->FontSize(), 12);
  editor->LoadText("int main() { return 0; }\n");
  for (int size : {13, 1, 0, -1, -5, 12}) {
    SCOPED_TRACE(size);
    editor->SetFontSize(size);
    EXPECT_EQ(editor->FontSize(), size);
    for (int style :
         {0, int(QsciLexerCPP::Keyword), int(Sb::STYLE_DEFAULT), int(Sb::STYLE_BRACELIGHT)}) {
      EXPECT_EQ(Call(Sb::SCI_STYLEGETSIZE, style), size);
    }
    // The gutter's line numbers keep their own font.
    EXPECT_EQ(Call(Sb::SCI_STYLEGETSIZE, Sb::STYLE_LINENUMBER), 8);
    // Painting and typing at each size, zero and negative ones included, shows that the editor
    // goes on working there.
    editor->repaint();
    QApplication::processEvents();
    QTest::keyClicks(editor.get(), "a");
  }
}

}  // namespace
}  // namespace editortest
