// The compiler-message panel, going to a message, the marks in the editor, and the build's guards.
#include <QCheckBox>
#include <QListView>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/panels/message_panel.h"
#include "forms/services/warnings_option.h"
#include "forms/main_window/unit1.h"
#include "platform/os_values.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/recording_tools.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Log = std::vector<std::string>;

const std::string kProgram =
    "#include <iostream>\r\n"
    "int main() {\r\n"
    "    int a = 5\r\n"
    "    std::cout << a;\r\n"
    "    if (a = 2) return 1;\r\n"
    "}\r\n";

class CompilerMessagesTest : public testsupport::MainWindowTest {
 protected:
  TForm1& StartWith(const std::string& name, const std::string& text) {
    file_ = InSources(name);
    WriteBytes(fs::u8path(file_), text);
    TForm1& form = Start({file_});
    RecordProcesses();
    form.SetToolRunnerForTesting(&tools_);
    form.show();
    return form;
  }
  std::string Exe(const std::string& stem) const { return stem + os_.exeSuffix; }
  std::string CompileLine(const std::string& source, const std::string& stem) const {
    return "g++ -Wall -Wextra " + source + " -o " + Exe(stem);
  }
  // The caret as (line, column) counted from 1.
  std::pair<int, int> Caret() const {
    int line = 0, index = 0;
    form_->SynEdit1->getCursorPosition(&line, &index);
    return {line + 1, index + 1};
  }
  // Lines (from 1) that carry a compiler-message mark of the given marker.
  std::vector<int> MarkedLines(int marker) const {
    std::vector<int> lines;
    long line = -1;
    while ((line = Sci(*form_->SynEdit1, Sb::SCI_MARKERNEXT, line + 1, 1L << marker)) >= 0)
      lines.push_back(static_cast<int>(line) + 1);
    return lines;
  }

  const platform::OsValues& os_ = platform::NativeValues();
  std::string file_;
  testsupport::RecordingTools tools_{&processLog_};
};

constexpr int kErrorMarker = 13;
constexpr int kWarningMarker = 14;

TEST_F(CompilerMessagesTest, AFailingBuildShowsItsLinesCountsAndHintsInThePanel) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  EXPECT_FALSE(form.MessagePanel1->isVisible());  // hidden until the first build
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp: In function ‘int main()’:\n"
      "prog.cpp:4:5: error: expected ‘,’ or ‘;’ before ‘std’\n"
      "    4 |     std::cout << a;\n"
      "prog.cpp:5:11: warning: suggest parentheses around assignment used as truth value\n",
      1};
  form.Action(QStringLiteral("MenuItem39"))->trigger();
  EXPECT_EQ(processLog_, (Log{"tool " + CompileLine("prog.cpp", "prog")}));  // no strip
  EXPECT_TRUE(form.MessagePanel1->isVisible());
  const QStringList rows = form.MessagePanel1->Texts();
  ASSERT_EQ(rows.size(), 8);
  EXPECT_EQ(rows[0].toStdString(), CompileLine("prog.cpp", "prog"));
  EXPECT_EQ(rows[2].toStdString(), "prog.cpp:4:5: error: expected ‘,’ or ‘;’ before ‘std’");
  EXPECT_EQ(
      rows[3].toStdString(),
      "    Подсказка: Не хватает точки с запятой «;» перед отмеченным словом: скорее всего, в "
      "конце предыдущей строки.");
  EXPECT_EQ(rows[6].toStdString(),
            "    Подсказка: В условии стоит «=» (присваивание). Для сравнения нужно «==».");
  EXPECT_EQ(rows[7].toStdString(), "Ошибок: 1, предупреждений: 1. Программа не собрана.");
  EXPECT_EQ(form.StatusBarText().toStdString(), CompileLine("prog.cpp", "prog"));
}

TEST_F(CompilerMessagesTest, EnterOrDoubleClickGoesToTheMessagesPlace) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "/usr/include/c++/12/iostream:61:18: note: declared here\n"
      "prog.cpp:4:5: error: e\n"
      "prog.cpp:5:11: warning: w\n",
      1};
  form.SpeedButton1Click();
  QListView* list = form.MessagePanel1->List();
  list->setFocus();
  form.MessagePanel1->SetCurrentRow(2);  // the error
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));
  EXPECT_TRUE(form.SynEdit1->hasFocus());

  form.MessagePanel1->SetCurrentRow(1);  // a header's note: shown, but no jump
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));

  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QModelIndex warning = list->model()->index(3, 0);
  list->scrollTo(warning);
  const QRect rect = list->visualRect(warning);
  ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(Caret(), std::make_pair(5, 11));
}

TEST_F(CompilerMessagesTest, TheNextMessageKeyWalksAllMessagesOfTheFile) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp:3:9: error: a\n"
      "other.h:1:1: error: not ours\n"
      "prog.cpp:4:5: error: b\n"
      "prog.cpp:2:1: note: c\n",
      1};
  form.SpeedButton1Click();
  form.SynEdit1->setFocus();
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(form.SynEdit1, Qt::Key_F4);
    seen.push_back(Caret());
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 9}, {4, 5}, {2, 1}, {3, 9}}));
  QTest::keyClick(form.SynEdit1, Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(Caret(), std::make_pair(2, 1));
  EXPECT_NE(form.Action(QStringLiteral("MenuItemNextMessage")), nullptr);
  EXPECT_NE(form.Action(QStringLiteral("MenuItemPreviousMessage")), nullptr);
}

TEST_F(CompilerMessagesTest, MarksFollowTheTextAndTheNextBuildClearsThem) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp:4:5: error: e\nprog.cpp:5:11: warning: w\n", 1};
  form.SpeedButton1Click();
  EXPECT_EQ(MarkedLines(kErrorMarker), std::vector<int>{4});
  EXPECT_EQ(MarkedLines(kWarningMarker), std::vector<int>{5});

  // Two lines typed above: the marks and the jump move with the text.
  form.SynEdit1->setCursorPosition(0, 0);
  form.SynEdit1->insert(QStringLiteral("// one\n// two\n"));
  EXPECT_EQ(MarkedLines(kErrorMarker), std::vector<int>{6});
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret(), std::make_pair(6, 5));
  // Typing at the error's place keeps the character there.
  QTest::keyClicks(form.SynEdit1, QStringLiteral("Z"));
  EXPECT_EQ(form.SynEdit1->Line(5).substr(0, 6), "    Zs");

  tools_.answers.clear();
  form.SpeedButton1Click();
  EXPECT_TRUE(MarkedLines(kErrorMarker).empty());
  EXPECT_TRUE(MarkedLines(kWarningMarker).empty());
  EXPECT_EQ(form.MessagePanel1->Texts().back().toStdString().rfind(
                "Готово: ошибок 0, предупреждений 0 (", 0),
            0u);
}

TEST_F(CompilerMessagesTest, ThePanelClosesWithItsButtonOrEscapeAndComesBackFromTheMenu) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  form.SpeedButton1Click();
  ASSERT_TRUE(form.MessagePanel1->isVisible());
  form.MessagePanel1->List()->setFocus();
  QTest::keyClick(form.MessagePanel1->List(), Qt::Key_Escape);
  EXPECT_FALSE(form.MessagePanel1->isVisible());
  form.Action(QStringLiteral("MenuItemMessages"))->trigger();
  EXPECT_TRUE(form.MessagePanel1->isVisible());
  form.MessagePanel1->findChild<QToolButton*>(QStringLiteral("MessagePanelClose"))->click();
  EXPECT_FALSE(form.MessagePanel1->isVisible());
  // Resizable: the panel lies in a splitter under the editor.
  EXPECT_EQ(form.Splitter2->widget(0), form.SynEdit1);
  EXPECT_EQ(form.Splitter2->widget(1), form.MessagePanel1);
}

TEST_F(CompilerMessagesTest, WithCOnProgCppNoBuildOrScriptTouchesProgC) {
  const std::string pupils = "#include <stdio.h>\r\nint main(void) { return 0; }\r\n";
  TForm1& form = StartWith("prog.cpp", kProgram);
  WriteBytes(fs::u8path(InSources("prog.c")), pupils);
  form.RadioButton1->setChecked(true);
  if (!os_.exeSuffix.empty()) GTEST_SKIP() << "the program is prog.c.exe here";
  form.Action(QStringLiteral("MenuItem39"))->trigger();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_TRUE(form.StatusBarText().startsWith(QStringLiteral("Сборка не начата")));
  EXPECT_TRUE(form.MessagePanel1->isVisible());
  EXPECT_EQ(form.MessagePanel1->Texts().value(0), form.StatusBarText());
  form.Action(QStringLiteral("MenuItem40"))->trigger();
  form.SpeedButton7->click();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_FALSE(fs::exists(fs::u8path(InSources(os_.compileRunBatName))));
  EXPECT_TRUE(BytesEqual(pupils, ReadBytes(fs::u8path(InSources("prog.c")))));
  EXPECT_TRUE(ui_.errorReports.empty());
}

TEST_F(CompilerMessagesTest, ANewTextIsNamedThroughTheSaveDialogFirst) {
  TForm1& form = Start();
  form.SetToolRunnerForTesting(&tools_);
  RecordProcesses();
  form.SynEdit1->SetWholeText("int main() {}");
  form.SpeedButton1Click();  // cancelled: nothing, quietly
  form.SpeedButton8Click();
  EXPECT_EQ(ui_.saveRequests.size(), 2u);
  EXPECT_TRUE(processLog_.empty());
  EXPECT_TRUE(ui_.errorReports.empty());

  ui_.fileAnswers.push_back(QString::fromStdString(InSources("новая.cpp")));
  form.SpeedButton1Click();
  EXPECT_EQ(processLog_.at(0), "tool g++ -Wall -Wextra 'новая.cpp' -o '" + Exe("новая") + "'");
  EXPECT_TRUE(BytesEqual("int main() {}\r\n", ReadBytes(fs::u8path(InSources("новая.cpp")))));
}

// The whole loop with the real g++, in a folder with blanks and Cyrillic letters.
TEST_F(CompilerMessagesTest, RealCompilerErrorJumpFixBuildRun) {
  if (std::system("g++ --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no g++";
  TForm1& form = StartWith("задача 1.cpp", kProgram);
  form.SetToolRunnerForTesting(nullptr);
  form.CheckBox1->setChecked(false);
  form.SpeedButton7->click();
  EXPECT_TRUE(processLog_.empty());  // nothing ran after the failed build
  const QStringList rows = form.MessagePanel1->Texts();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("Ошибок: 1,"))) << rows.back().toStdString();
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("точки с запятой")));
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret().first, 4);  // gcc reports the line after the missing ';'
  form.SynEdit1->setCursorPosition(2, 13);
  QTest::keyClicks(form.SynEdit1, QStringLiteral(";"));
  form.SpeedButton7->click();
  EXPECT_TRUE(form.MessagePanel1->Texts().back().startsWith(QStringLiteral("Готово: ошибок 0")))
      << form.MessagePanel1->Texts().back().toStdString();
  EXPECT_EQ(processLog_, (Log{"set './задача 1'", "start"}));
}

// The item "Предупреждения компилятора" is on unless turned off, per user; off, the compile
// lines are the plain ones again, "gcc -w" for C.
TEST_F(CompilerMessagesTest, TheWarningsItemAddsOrDropsTheWarningOptions) {
  TForm1& form = StartWith("prog.cpp", "int main() {}\r\n");
  QAction* item = form.Action(QStringLiteral("MenuItemCompilerWarnings"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  form.CheckBox1->setChecked(false);
  form.SpeedButton1Click();
  item->setChecked(false);
  form.SpeedButton1Click();
  form.RadioButton1->setChecked(true);
  form.SpeedButton1Click();
  item->setChecked(true);
  form.SpeedButton1Click();
  EXPECT_EQ(processLog_, (Log{"tool g++ -Wall -Wextra prog.cpp -o " + Exe("prog"),
                              "tool g++ prog.cpp -o " + Exe("prog"),
                              "tool gcc -w prog.cpp -o " + Exe("prog.c"),
                              "tool gcc -Wall -Wextra prog.cpp -o " + Exe("prog.c")}));
  item->setChecked(false);  // kept in the user's settings for the next start
  EXPECT_FALSE(CompilerWarningsOption());
}

// With the real g++: on Russian lines of a CP866 source, with tabs, F4 puts the caret on the
// reported word and the mark underlines it.
TEST_F(CompilerMessagesTest, RealColumnsOnRussianLinesLandOnTheReportedWord) {
  if (std::system("g++ --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no g++";
  const std::string source =
      "#include <iostream>\r\n"
      "using namespace std;\r\n"
      "int main() {\r\n"
      "    cout << \"\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\" << endl << bukva;\r\n"  // Привет, мир!
      "\tcout << \"\xE3\xA6\xA5\" << bukvb; // \xAA\xAE\xAC\xAC\xA5\xAD\xE2\r\n"  // уже, коммент
      "    /* \xF0\xA6\xA8\xAA */ bukvc = 1;\r\n"                                  // Ёжик
      "}\r\n";
  TForm1& form = StartWith("слова.cpp", source);
  form.SetToolRunnerForTesting(nullptr);
  form.CheckBox1->setChecked(false);
  form.SpeedButton1Click();
  const struct {
    int line;
    int column;  // the editor's character column of the undeclared word, from 1
    const char* word;
  } expected[] = {{4, 39, "bukva"}, {5, 19, "bukvb"}, {6, 16, "bukvc"}};
  form.SynEdit1->setFocus();
  for (const auto& e : expected) {
    SCOPED_TRACE(e.word);
    QTest::keyClick(form.SynEdit1, Qt::Key_F4);
    EXPECT_EQ(Caret(), std::make_pair(e.line, e.column));
    const long at = Sci(*form.SynEdit1, Sb::SCI_GETCURRENTPOS);
    EXPECT_NE(Sci(*form.SynEdit1, Sb::SCI_INDICATORVALUEAT, 9, at), 0);  // the error squiggle
    const long end = Sci(*form.SynEdit1, Sb::SCI_WORDENDPOSITION, at, 1);
    EXPECT_EQ(form.SynEdit1->text().toUtf8().mid(static_cast<int>(at), static_cast<int>(end - at))
                  .toStdString(),
              e.word);
  }
  EXPECT_EQ(MarkedLines(kErrorMarker), (std::vector<int>{4, 5, 6}));
}

// gcc names a source whose name starts with "-" or "@" as it was given, "./-x.cpp": the
// message still belongs to the file being edited.
TEST_F(CompilerMessagesTest, NamesGivenWithADotSlashStillMatchTheCurrentFile) {
  TForm1& form = StartWith("-x.cpp", kProgram);
  const std::string line = CompileLine("./-x.cpp", "./-x");
  tools_.answers[line] = {"./-x.cpp:4:5: error: e\n./-x.cpp:5:11: warning: w\n", 1};
  form.SpeedButton1Click();
  ASSERT_EQ(processLog_, Log{"tool " + line});
  EXPECT_EQ(MarkedLines(kErrorMarker), std::vector<int>{4});
  EXPECT_EQ(MarkedLines(kWarningMarker), std::vector<int>{5});
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));
}

// A hints file that gives no rules is told once, in the panel; the built-in hints stay.
TEST_F(CompilerMessagesTest, AHintsFileWithoutRulesIsToldOnceAndTheBuiltInHintsStay) {
  WriteBytes(fs::u8path(InProgram("compiler_hints.txt")), "# nothing yet\r\n");
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp:5:11: warning: suggest parentheses around assignment used as truth value\n", 0};
  form.SpeedButton1Click();
  QStringList rows = form.MessagePanel1->Texts();
  ASSERT_GE(rows.size(), 3);
  EXPECT_EQ(rows[0].toStdString(), "Файл подсказок «" + InProgram("compiler_hints.txt") +
                                       "» не использован (в нём нет ни одного правила): "
                                       "действуют встроенные подсказки.");
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("Для сравнения нужно «==»")));
  form.SpeedButton1Click();
  rows = form.MessagePanel1->Texts();
  EXPECT_FALSE(rows.join('\n').contains(QStringLiteral("Файл подсказок")));
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("Для сравнения нужно «==»")));
}

}  // namespace
