// Re-indenting from the menu, auto-closed brackets and quotes typed into the real editor, and
// printing to a PDF file read back with pdftotext.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QTest>
#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class ComfortEditTest : public testsupport::MainWindowTest {
 protected:
  // Starts with a CP866 file of this UTF-8 text and shows the window with the editor focused.
  TForm1& StartWith(const std::string& text, const std::string& name = "урок.cpp") {
    file_ = StartShownWithCp866Source(text, name);
    return *form_;
  }
  long Sci(unsigned int msg, long w = 0, long l = 0) { return ::Sci(*form_->SynEdit1, msg, w, l); }
  std::string Document() { return form_->SynEdit1->text().toStdString(); }
  long Caret() { return Sci(Sb::SCI_GETCURRENTPOS); }
  // The print runs on a thread of its own: waits (at most a minute, the machine may be busy)
  // until the status bar says it ended.
  bool WaitForPrinted() {
    for (int waited = 0; !form_->StatusBarText().startsWith(QStringLiteral("Напечатано."));
         waited += 20) {
      if (waited > 60000) return false;
      QTest::qWait(20);
    }
    return true;
  }

  std::string file_;
};

// --- "Выровнять код"

TEST_F(ComfortEditTest, FormatKeyIndentsKeepsTheCaretStatementAndUndoesInOneStep) {
  const std::string text =
      "int main(){\n"
      "int s=0;\n"
      "\tfor(int i=0;i<3;i++){\n"
      "s+=i; // сумма\n"
      "}\n"
      "cout<<\"Итог: \"<<s;\n"
      "return 0;}\n";
  TForm1& form = StartWith(text);
  QAction* item = form.Action(QStringLiteral("MenuItemFormatCode"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Выровнять код"));
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
  const std::string original = Document();
  // The caret before "cout" on line 6.
  Sci(Sb::SCI_GOTOPOS, static_cast<long>(original.find("cout")));
  QTest::keyClick(form.SynEdit1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  const std::string formatted = Document();
  EXPECT_TRUE(BytesEqual(
      "int main()\n{\n    int s=0;\n    for(int i=0; i<3; i++)\n    {\n        s+=i; // сумма\n"
      "    }\n    cout<<\"Итог: \"<<s;\n    return 0;\n}",
      formatted));
  EXPECT_EQ(Caret(), static_cast<long>(formatted.find("cout"))) << "the caret stays before cout";
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Код выровнен."));
  // Lines that only moved keep no change mark; the indented ones get one.
  EXPECT_TRUE(form.SynEdit1->isModified());

  form.SynEdit1->Undo();
  EXPECT_TRUE(BytesEqual(original, Document())) << "one undo step takes it all back";
  form.SynEdit1->Redo();
  EXPECT_TRUE(BytesEqual(formatted, Document()));

  // Again: nothing left to do.
  QTest::keyClick(form.SynEdit1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Код уже выровнен."));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ComfortEditTest, FormatTakesOnlyTheSelectedLinesAndTheChosenStyle) {
  TForm1& form = StartWith("int main()\n{\nint a;\nif(a){\na++;\n}\nreturn 0;\n}\n");
  QAction* java = form.findChild<QAction*>(QStringLiteral("MenuItemFormatJava"));
  ASSERT_NE(java, nullptr);
  java->trigger();
  // Lines 4 to 6 (if ... }) selected from the middle of the first to the start of the 7th:
  // the 7th is not taken in.
  Sci(Sb::SCI_SETSEL, Sci(Sb::SCI_POSITIONFROMLINE, 3) + 2, Sci(Sb::SCI_POSITIONFROMLINE, 6));
  form.FormatCodeClick();
  EXPECT_TRUE(BytesEqual("int main()\n{\nint a;\n    if(a) {\n        a++;\n    }\nreturn 0;\n}",
                         Document()));
  // The style is the user's own: the next window starts with it.
  form.findChild<QAction*>(QStringLiteral("MenuItemFormatAllman"))->trigger();
  EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("MenuItemFormatAllman"))->isChecked());
  EXPECT_FALSE(java->isChecked());
}

TEST_F(ComfortEditTest, UnparsableTextStaysAsItWasWithAMessage) {
  const std::string text = "int main(){\nputs(\"привет);\nreturn 0;}\n";
  TForm1& form = StartWith(text);
  const std::string original = Document();
  form.FormatCodeClick();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].startsWith(QStringLiteral("Код не выровнен:")));
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("строка 2")))
      << ui_.messages[0].toStdString();
  EXPECT_TRUE(BytesEqual(original, Document()));
  EXPECT_FALSE(form.SynEdit1->isModified());
  EXPECT_FALSE(form.SynEdit1->isUndoAvailable());
}

TEST_F(ComfortEditTest, StatusBarAndMessageNeverDisagree) {
  TForm1& form = StartWith(
      "int main() {\n#if 0\nfor (;;) { // old\n#else\nfor (int i = 0; i < 3; i++) {\n#endif\n"
      "puts(\"x\");\n}\n}\n");
  form.FormatCodeClick();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Код выровнен; ветви #if … #endif оставлены как были: строка 4."));
  EXPECT_NE(Document().find("#if 0\nfor (;;) { // old\n#else\n    for (int i = 0; i < 3; i++)\n"),
            std::string::npos)
      << Document();

  // A mistake after a success: the status bar no longer says "Код выровнен".
  form.SynEdit1->append(QStringLiteral("{\n"));
  form.FormatCodeClick();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(form.StatusBarText(), ui_.messages[0]);
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("строка 11"))) << ui_.messages[0].toStdString();
}

// --- auto-closed brackets and quotes

// The text as "before|after" with the caret at "|"; a selection as "[...]".
std::string Marked(const std::string& document, long caret, long anchor) {
  std::string out = document;
  if (anchor != caret) {
    const long from = std::min(anchor, caret);
    const long to = std::max(anchor, caret);
    out.insert(static_cast<std::size_t>(to), "]");
    out.insert(static_cast<std::size_t>(from), "[");
    return out;
  }
  out.insert(static_cast<std::size_t>(caret), "|");
  return out;
}

TEST_F(ComfortEditTest, AutoClosingTypedKeysGiveTheseTexts) {
  TForm1& form = StartWith("\n");
  QAction* option = form.Action(QStringLiteral("MenuItemAutoClose"));
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->text(), QStringLiteral("Закрывать скобки и кавычки"));
  EXPECT_FALSE(option->isChecked()) << "off unless the user turns it on";
  const struct {
    const char* start;  // the text before typing, caret at "|" or selection in "[...]"
    const char* keys;   // typed; "\b" is Backspace
    const char* result;
  } cases[] = {
      {"|", "(", "(|)"},
      {"|", "[", "[|]"},
      {"|", "{", "{|}"},
      {"|", "\"", "\"|\""},
      {"|", "'", "'|'"},
      {"|", "f(x", "f(x|)"},
      {"|", "f(x)", "f(x)|"},  // the closer typed over the inserted one
      {"|", "f(a[1]);", "f(a[1]);|"},
      {"|", "(\b", "|"},  // Backspace takes the empty pair
      {"|", "s=\"ab\";", "s=\"ab\";|"},
      {"|", "\"(", "\"(|\""},          // inside a string: no pair
      {"|", "\"a\\\"", "\"a\\\"|\""},  // an escaped quote is typed as it is
      {"// |", "(", "// (|"},          // inside a comment
      {"/* | */", "[", "/* [| */"},
      {"x = 1|;", "'", "x = 1'|;"},  // a digit separator
      {"|abc", "(", "(|abc"},        // before a word: no pair
      {"(|)", ")", "()|)"},          // a closer the user typed earlier is not stepped
      {"(|)", "\b", "|)"},           // ...nor deleted with its opener
      {"[abc]", "(", "([abc])"},     // a selection is wrapped and stays selected
      {"[abc]", "\"", "\"[abc]\""},
      {"x(|", ")", "x()|"},
  };
  option->setChecked(true);
  EXPECT_TRUE(form.SynEdit1->AutoClose());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "  +  " << c.keys);
    std::string start = c.start;
    long caret = 0;
    long anchor = 0;
    if (const auto open = start.find('['); open != std::string::npos) {
      const auto close = start.find(']');
      start = start.substr(0, open) + start.substr(open + 1, close - open - 1) +
              start.substr(close + 1);
      anchor = static_cast<long>(open);
      caret = static_cast<long>(close - 1);
    } else {
      caret = anchor = static_cast<long>(start.find('|'));
      start.erase(start.find('|'), 1);
    }
    form.SynEdit1->setText(QString::fromStdString(start));
    Sci(Sb::SCI_SETSEL, anchor, caret);
    for (const char key : std::string(c.keys)) {
      if (key == '\b') {
        QTest::keyClick(form.SynEdit1, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(form.SynEdit1, QString(QChar(key)));
      }
    }
    EXPECT_EQ(Marked(Document(), Caret(), Sci(Sb::SCI_GETANCHOR)), c.result);
  }
  // One undo step takes an inserted pair back.
  form.SynEdit1->setText(QString());
  form.SynEdit1->SendScintilla(Sb::SCI_EMPTYUNDOBUFFER);
  QTest::keyClicks(form.SynEdit1, QStringLiteral("("));
  form.SynEdit1->Undo();
  EXPECT_EQ(Document(), "");

  // Turned off: ( is just (; the choice is kept for the next start.
  option->setChecked(false);
  form.SynEdit1->setText(QString());
  QTest::keyClicks(form.SynEdit1, QStringLiteral("(\""));
  EXPECT_EQ(Document(), "(\"");
}

// --- printing

std::string PdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  const std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command << " (poppler-utils)";
  return ReadBytes(std::filesystem::u8path(txt));
}

TEST_F(ComfortEditTest, PrintingToPdfHasHeaderPageNumbersLineNumbersAndCyrillic) {
  std::string text = "// Программа: печать таблицы\n";
  for (int i = 2; i <= 90; ++i) {
    text += "int строка" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  }
  text += "// " + std::string(30, 'x') + " длинная строка, которая не помещается на странице " +
          std::string(60, 'y') + " КОНЕЦ\n}\n";
  TForm1& form = StartWith(text, "печать.cpp");
  QAction* item = form.Action(QStringLiteral("MenuItemPrint"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Печать..."));
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

  // Cancelled: nothing printed.
  QTest::keyClick(form.SynEdit1, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(ui_.printQuestions, 1);

  const std::string pdf = InSources("печать.pdf");
  ui_.printToPdf = QString::fromStdString(pdf);
  QTest::keyClick(form.SynEdit1, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(ui_.printQuestions, 2);
  ASSERT_TRUE(WaitForPrinted());
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Напечатано. Страниц в тексте: 2."));
  const std::string out = PdfText(pdf);
  const std::string date =
      QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  for (const std::string& expected :
       {std::string("печать.cpp"), date, std::string("стр. 1 из 2"), std::string("стр. 2 из 2"),
        std::string("Программа: печать таблицы"), std::string("int строка45 = 45;"),
        std::string("КОНЕЦ")}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in:\n" << out;
  }
  // Line numbers stand before their lines.
  std::string single;  // the page text with runs of blanks as one
  for (char c : out) {
    if (c != ' ' || single.empty() || single.back() != ' ') single.push_back(c);
  }
  EXPECT_NE(single.find("\n 45 int строка45 = 45;"), std::string::npos) << single;
  EXPECT_NE(single.find("\n 1 // Программа"), std::string::npos);
  // The long last line is wrapped: its start and its end are on different lines of the page.
  const auto start = out.find("длинная строка");
  const auto end = out.find("КОНЕЦ");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(out.substr(start, end - start).find('\n'), std::string::npos);

  // Black and white prints too; the editor's own display is unchanged.
  ui_.printGrayscale = true;
  form.PrintClick();
  ASSERT_TRUE(WaitForPrinted());
  EXPECT_EQ(PdfText(pdf).find("стр. 2 из 2") != std::string::npos, true);
  EXPECT_EQ(Sci(Sb::SCI_GETWRAPVISUALFLAGS), 0);
}

}  // namespace
