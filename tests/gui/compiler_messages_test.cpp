// The compiler-message panel, going to a message, the marks in the editor, and the build's guards.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>
#include <functional>

#include "app/app_state.h"
#include "editor/editor_ids.h"
#include "editor/editor_component.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/services/warnings_option.h"
#include "forms/services/recent_files.h"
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

// Runs the real main window on a source file in a scratch folder, with the compiler replaced by
// canned answers. A test calls StartWith, puts an output and an exit code under the exact command
// line in tools_.answers, triggers a build and then checks the panel, the editor and processLog_.
// A command line with no answer behaves like a silent success, so a misspelt key shows up as a
// clean build and not as an error of the test.
class CompilerMessagesTest : public testsupport::MainWindowTest {
 protected:
  // The file is written before Start because the window receives its path as the file to open. The
  // bytes go to disk as given, so line ends and code page are the caller's choice. The recording
  // tools are installed before a test can start a build, which keeps the real compiler out unless
  // a test takes them away again.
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
  // Puts no quotes round the names, so it only fits names the window leaves unquoted. A test with
  // Cyrillic letters in the name has to write the quoted line out itself.
  std::string CompileLine(const std::string& source, const std::string& stem) const {
    return "g++ -Wall -Wextra " + source + " -o " + Exe(stem);
  }
  // The caret as (line, column) counted from 1.
  std::pair<int, int> Caret() const {
    int line = 0, index = 0;
    // QScintilla counts lines and columns from 0 while compiler messages count from 1, hence the
    // two additions below.
    form_->SynEdit1->getCursorPosition(&line, &index);
    return {line + 1, index + 1};
  }
  // Lines (from 1) that carry a compiler-message mark of the given marker.
  std::vector<int> MarkedLines(int marker) const {
    std::vector<int> lines;
    long line = -1;
    // SCI_MARKERNEXT takes a bit mask of markers and returns the first matching line at or after
    // the start line, or -1. Starting each search one past the last hit makes the loop end: a mark
    // on the fourth line is returned as 3, stored as 4, and the next search starts at 3 + 1.
    while ((line = Sci(*form_->SynEdit1, Sb::SCI_MARKERNEXT, line + 1, 1L << marker)) >= 0)
      lines.push_back(static_cast<int>(line) + 1);
    return lines;
  }

  const platform::OsValues& os_ = platform::NativeValues();
  std::string file_;
  // Writes to the same log as the recorded processes, so a comparison with processLog_ also checks
  // the order of tools and program starts.
  testsupport::RecordingTools tools_{&processLog_};
};

// These have to equal the marker numbers the window uses. With a wrong number MarkedLines finds
// nothing, and the checks that marks are gone would pass without proving anything.
constexpr int kErrorMarker = 14;
constexpr int kWarningMarker = 13;

TEST_F(CompilerMessagesTest, AFailingBuildShowsItsLinesCountsAndHintsInThePanel) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  EXPECT_FALSE(form.MessagePanel1->isVisible());  // hidden until the first build
  // The key is the whole command line; the value is the text the tool prints and its exit code,
  // here 1 for a failed compile.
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
  // Eight rows: the command, the "In function" line, the error, its hint, the quoted source line,
  // the warning, its hint and the result. A hint comes straight after its message, ahead of the
  // quoted source.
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
  // After a failed build the status bar gives the errors alone, while the panel's last row also
  // counts the warnings.
  EXPECT_EQ(form.StatusBarText().toStdString(), "Ошибок: 1. Программа не собрана.");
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
  // Row 0 is the command and row 1 the collapsed fold that stands for the iostream note, so the
  // error is row 2.
  form.MessagePanel1->SetCurrentRow(2);  // the error
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));
  EXPECT_TRUE(form.SynEdit1->hasFocus());

  form.MessagePanel1->SetCurrentRow(1);  // the fold over a header's note: opened, no jump
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  // The caret still stands where the error's jump left it, which is how a missing jump is
  // recognised here and after the next key press.
  EXPECT_EQ(Caret(), std::make_pair(4, 5));
  ASSERT_TRUE(form.MessagePanel1->IsFoldedLine(2));
  form.MessagePanel1->SetCurrentRow(2);  // the header's note: shown, but no jump
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));

  // The mouse events below need real row geometry, and that exists only once the window is laid
  // out and on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Opening the fold put the note in at row 2, so the error moved to row 3 and the warning to row
  // 4.
  const QModelIndex warning = list->model()->index(4, 0);
  list->scrollTo(warning);
  const QRect rect = list->visualRect(warning);
  ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
  // The view accepts a double click only on the row that was pressed last, so a single click on
  // the same spot goes first.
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
  // The caret is on the first message again after the wrap, so one step back has to wrap the other
  // way, to the last one.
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
  // Line counts from 0, so 5 is the sixth line. The typed letter lands between the four blanks and
  // "std", which shows that the jump put the caret exactly before the reported word.
  EXPECT_EQ(form.SynEdit1->Line(5).substr(0, 6), "    Zs");

  // With no answers left the next build succeeds without output, so marks that remain could only
  // come from the build before.
  tools_.answers.clear();
  form.SpeedButton1Click();
  EXPECT_TRUE(MarkedLines(kErrorMarker).empty());
  EXPECT_TRUE(MarkedLines(kWarningMarker).empty());
  // rfind with start position 0 returns 0 only if the row begins with this text. What follows the
  // bracket is left unchecked.
  EXPECT_EQ(form.MessagePanel1->Texts().back().toStdString().rfind(
                "Готово: ошибок 0, предупреждений 0 (", 0),
            0u);
}

TEST_F(CompilerMessagesTest, ThePanelClosesWithItsButtonOrEscapeAndComesBackFromTheMenu) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  // No answer is set, so this build is a clean one, and the panel opens for it as well.
  form.SpeedButton1Click();
  ASSERT_TRUE(form.MessagePanel1->isVisible());
  form.MessagePanel1->List()->setFocus();
  QTest::keyClick(form.MessagePanel1->List(), Qt::Key_Escape);
  EXPECT_FALSE(form.MessagePanel1->isVisible());
  form.Action(QStringLiteral("MenuItemMessages"))->trigger();
  EXPECT_TRUE(form.MessagePanel1->isVisible());
  form.MessagePanel1->findChild<QToolButton*>(QStringLiteral("MessagePanelClose"))->click();
  EXPECT_FALSE(form.MessagePanel1->isVisible());
  // Resizable: the panel lies in a splitter under the editor (which shares its row with the
  // debugger's panels), on the first of the tabs there.
  EXPECT_EQ(form.Splitter2->widget(0), form.SplitterDebug);
  EXPECT_EQ(form.SplitterDebug->widget(0), form.SynEdit1);
  EXPECT_EQ(form.Splitter2->widget(1), form.BottomTabs);
  // isAncestorOf is false for the widget itself, so the panel has to lie inside the first tab's
  // page and must not be the page.
  EXPECT_TRUE(form.BottomTabs->widget(0)->isAncestorOf(form.MessagePanel1));
  EXPECT_FALSE(form.BottomTabs->isVisible());  // the tabs go with the panel
}

// With the C choice the program for prog.cpp is called "prog.c" plus the system's suffix. Where
// that suffix is empty, the output would overwrite a C source of that name in the same folder. The
// build has to refuse before it runs a tool, and the run and script commands must hold back too.
TEST_F(CompilerMessagesTest, WithCOnProgCppNoBuildOrScriptTouchesProgC) {
  const std::string pupils = "#include <stdio.h>\r\nint main(void) { return 0; }\r\n";
  TForm1& form = StartWith("prog.cpp", kProgram);
  WriteBytes(fs::u8path(InSources("prog.c")), pupils);
  form.RadioButton1->setChecked(true);
  // With a suffix such as ".exe" the output has a different name from the source, there is no
  // clash, and the refusal checked below does not occur.
  if (!os_.exeSuffix.empty()) GTEST_SKIP() << "the program is prog.c.exe here";
  form.Action(QStringLiteral("MenuItem39"))->trigger();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_TRUE(form.StatusBarText().startsWith(QStringLiteral("Сборка не начата")));
  EXPECT_TRUE(form.MessagePanel1->isVisible());
  // value(0) gives an empty string if the panel has no rows, so a missing message fails the
  // comparison instead of stopping the run on a bad index.
  EXPECT_EQ(form.MessagePanel1->Texts().value(0), form.StatusBarText());
  form.Action(QStringLiteral("MenuItem40"))->trigger();
  form.SpeedButton7->click();
  EXPECT_TRUE(processLog_.empty());
  EXPECT_FALSE(fs::exists(fs::u8path(InSources(os_.compileRunBatName))));
  // Comparing the bytes, not just the existence of the file, also catches a source that was
  // replaced by a program of the same name.
  EXPECT_TRUE(BytesEqual(pupils, ReadBytes(fs::u8path(InSources("prog.c")))));
  EXPECT_TRUE(ui_.errorReports.empty());
}

TEST_F(CompilerMessagesTest, ANewTextIsNamedThroughTheSaveDialogFirst) {
  // Started without a file, so the text has no name and a build must ask for one. With no entry in
  // ui_.fileAnswers the dialog counts as cancelled; the two clicks give two save requests and no
  // process.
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
  // A name with Cyrillic letters is put in single quotes in the command line, for the source and
  // for the output alike.
  EXPECT_EQ(processLog_.at(0), "tool g++ -Wall -Wextra 'новая.cpp' -o '" + Exe("новая") + "'");
  // The build saves the text before it compiles, and saving adds the missing line end after the
  // closing brace.
  EXPECT_TRUE(BytesEqual("int main() {}\r\n", ReadBytes(fs::u8path(InSources("новая.cpp")))));
}

// The whole loop with the real g++, in a folder with blanks and Cyrillic letters.
TEST_F(CompilerMessagesTest, RealCompilerErrorJumpFixBuildRun) {
  if (std::system("g++ --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no g++";
  TForm1& form = StartWith("задача 1.cpp", kProgram);
  // Without the recording runner the real g++ is called. Process starts are still recorded, so the
  // program that gets built is not really launched.
  form.SetToolRunnerForTesting(nullptr);
  // Unticked, this box leaves the strip step out of the build.
  form.CheckBox1->setChecked(false);
  form.SpeedButton7->click();
  EXPECT_TRUE(processLog_.empty());  // nothing ran after the failed build
  const QStringList rows = form.MessagePanel1->Texts();
  ASSERT_FALSE(rows.isEmpty());
  // Only the error count is compared, because the number of warnings depends on the installed
  // compiler.
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("Ошибок: 1,"))) << rows.back().toStdString();
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("точки с запятой")));
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret().first, 4);  // gcc reports the line after the missing ';'
  // Line index 2 is the third line, and "    int a = 5" has 13 characters, so column 13 is its
  // end. The semicolon goes exactly where it was missing.
  form.SynEdit1->setCursorPosition(2, 13);
  QTest::keyClicks(form.SynEdit1, QStringLiteral(";"));
  // g++ reads the file from disk, so the typed semicolon only counts if the build saves the
  // editor's text first. The assignment in the condition is still there, but it is no more than a
  // warning and does not stop the program from being started.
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
  // Keeps strip commands out of the log, so that each build adds exactly one entry.
  form.CheckBox1->setChecked(false);
  form.SpeedButton1Click();
  item->setChecked(false);
  form.SpeedButton1Click();
  form.RadioButton1->setChecked(true);
  form.SpeedButton1Click();
  item->setChecked(true);
  form.SpeedButton1Click();
  // Four builds in order: C++ with warnings, C++ without, C without and C with. For C the warning
  // options take the place of "-w" and are not added to it, and the program's name becomes
  // "prog.c".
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
  // The Russian text is written as CP866 byte escapes. A hex escape takes in every hex digit after
  // it, so a letter from a to f or a digit directly behind one would change the byte.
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
    EXPECT_NE(Sci(*form.SynEdit1, Sb::SCI_INDICATORVALUEAT, editor_ids::kErrorIndicator, at), 0);  // the error squiggle
    const long end = Sci(*form.SynEdit1, Sb::SCI_WORDENDPOSITION, at, 1);
    // Scintilla positions are byte offsets into its UTF-8 text. Cutting the QString directly would
    // drift by one for each Russian letter before the word, so the text is turned into UTF-8
    // first.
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
  // The "./" keeps g++ from reading a name that starts with "-" as an option, and the output name
  // needs it for the same reason.
  const std::string line = CompileLine("./-x.cpp", "./-x");
  tools_.answers[line] = {"./-x.cpp:4:5: error: e\n./-x.cpp:5:11: warning: w\n", 1};
  form.SpeedButton1Click();
  // Checked first and with ASSERT: if the command line differed, the canned answer would not be
  // used and the marks would be missing for an unrelated reason.
  ASSERT_EQ(processLog_, Log{"tool " + line});
  EXPECT_EQ(MarkedLines(kErrorMarker), std::vector<int>{4});
  EXPECT_EQ(MarkedLines(kWarningMarker), std::vector<int>{5});
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret(), std::make_pair(4, 5));
}

// A hints file that gives no rules is told once, in the panel; the built-in hints stay.
TEST_F(CompilerMessagesTest, AHintsFileWithoutRulesIsToldOnceAndTheBuiltInHintsStay) {
  // Written before the window starts, so the file is already there at the first build.
  WriteBytes(fs::u8path(InProgram("compiler_hints.txt")), "# nothing yet\r\n");
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp:5:11: warning: suggest parentheses around assignment used as truth value\n", 0};
  form.SpeedButton1Click();
  QStringList rows = form.MessagePanel1->Texts();
  ASSERT_GE(rows.size(), 3);
  // The notice is row 0, ahead of the command line, so the rows of this first build are shifted
  // down by one.
  EXPECT_EQ(rows[0].toStdString(), "Файл подсказок «" + InProgram("compiler_hints.txt") +
                                       "» не использован (в нём нет ни одного правила): "
                                       "действуют встроенные подсказки.");
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("Для сравнения нужно «==»")));
  form.SpeedButton1Click();
  rows = form.MessagePanel1->Texts();
  EXPECT_FALSE(rows.join('\n').contains(QStringLiteral("Файл подсказок")));
  EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("Для сравнения нужно «==»")));
}

// Real g++ 12 output for a program without "using namespace std;".
const std::string kNoStdOutput =
    "prog.cpp: In function ‘int main()’:\n"
    "prog.cpp:3:5: error: ‘cout’ was not declared in this scope; did you mean ‘std::cout’?\n"
    "    3 |     cout << \"x\" << endl;\n"
    "      |     ^~~~\n"
    "      |     std::cout\n"
    "In file included from prog.cpp:1:\n"
    "/usr/include/c++/12/iostream:61:18: note: ‘std::cout’ declared here\n"
    "   61 |   extern ostream cout;          /// Linked to standard output\n"
    "      |                  ^~~~\n"
    "prog.cpp:3:20: error: ‘endl’ was not declared in this scope; did you mean ‘std::endl’?\n"
    "    3 |     cout << \"x\" << endl;\n"
    "      |                    ^~~~\n"
    "      |                    std::endl\n"
    "In file included from /usr/include/c++/12/iostream:39:\n"
    "/usr/include/c++/12/ostream:688:5: note: ‘std::endl’ declared here\n"
    "  688 |     endl(basic_ostream<_CharT, _Traits>& __os)\n"
    "      |     ^~~~\n";

const std::string kNoStdProgram =
    "#include <iostream>\r\nint main() {\r\n    cout << \"x\" << endl;\r\n    return 0;\r\n}\r\n";

TEST_F(CompilerMessagesTest, TheFirstErrorIsInViewAndLibraryNotesAreFoldedUnderTheirError) {
  TForm1& form = StartWith("prog.cpp", kNoStdProgram);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Many lines before the error would scroll it away if the panel followed the end.
  std::string output;
  for (int i = 0; i < 40; ++i)
    output += "prog.cpp: In function ‘int f" + std::to_string(i) + "()’:\n";
  // The filler also follows the errors, so the first error is neither at the top nor at the
  // bottom. A panel that stayed at either end would fail the view check.
  tools_.answers[CompileLine("prog.cpp", "prog")] = {output + kNoStdOutput + output, 1};
  form.SpeedButton1Click();
  MessagePanel& panel = *form.MessagePanel1;
  EXPECT_EQ(form.StatusBarText().toStdString(), "Ошибок: 2. Программа не собрана.");

  const QStringList rows = panel.Texts();
  // Building alone makes the first error the current row; nothing has been clicked or selected
  // yet.
  const int first = panel.CurrentRow();
  ASSERT_GE(first, 0);
  EXPECT_TRUE(rows[first].startsWith(QStringLiteral("prog.cpp:3:5: error: ‘cout’")));
  EXPECT_TRUE(panel.List()->selectionModel()->isSelected(panel.List()->model()->index(first, 0)));
  const QRect shown = panel.List()->visualRect(panel.List()->model()->index(first, 0));
  EXPECT_TRUE(panel.List()->viewport()->rect().contains(shown)) << "the first error is in view";

  // The quoted line stays with its error; the header's lines are folded, collapsed.
  EXPECT_FALSE(rows.join('\n').contains(QStringLiteral("/usr/include")));
  std::vector<int> folds;
  for (int row = 0; row < panel.RowCount(); ++row) {
    if (panel.IsFold(row)) folds.push_back(row);
  }
  // One fold for each library note. Each holds four lines: "In file included from", the note, the
  // quoted header line and the row with the carets.
  ASSERT_EQ(folds.size(), 2u);
  for (int fold : folds) {
    EXPECT_FALSE(panel.IsExpanded(fold));
    EXPECT_TRUE(rows[fold].contains(QStringLiteral("4 строки"))) << rows[fold].toStdString();
  }
  EXPECT_EQ(rows[folds[0] - 1].toStdString(), "      |     std::cout");
  // A collapsed fold takes a single row, so the next error follows it directly.
  EXPECT_TRUE(rows[folds[0] + 1].startsWith(QStringLiteral("prog.cpp:3:20: error:")));

  // The keyboard opens and closes a fold; its lines are dimmed notes without a jump.
  panel.List()->setFocus();
  panel.SetCurrentRow(folds[0]);
  QTest::keyClick(panel.List(), Qt::Key_Right);
  ASSERT_TRUE(panel.IsExpanded(folds[0]));
  const QStringList open = panel.Texts();
  EXPECT_EQ(open[folds[0] + 1].toStdString(), "In file included from prog.cpp:1:");
  EXPECT_EQ(open[folds[0] + 2].toStdString(),
            "/usr/include/c++/12/iostream:61:18: note: ‘std::cout’ declared here");
  for (int row = folds[0] + 1; row <= folds[0] + 4; ++row) {
    EXPECT_TRUE(panel.IsFoldedLine(row)) << row;
    // Some folded lines name no place at all and others name one in a header, so either no place
    // or a place outside the current file is accepted.
    EXPECT_EQ(panel.PlaceOf(row) == nullptr || !panel.PlaceOf(row)->inCurrentFile, true);
  }
  EXPECT_TRUE(open[folds[0] + 5].startsWith(QStringLiteral("prog.cpp:3:20: error:")));
  QTest::keyClick(panel.List(), Qt::Key_Return);
  EXPECT_FALSE(panel.IsExpanded(folds[0]));
  // Closing the fold restores exactly the earlier rows, which is why the indexes in folds, taken
  // before it was opened, can still be used below.
  EXPECT_EQ(panel.Texts(), rows);
  // A click opens one too.
  const QRect second = panel.List()->visualRect(panel.List()->model()->index(folds[1], 0));
  panel.List()->scrollTo(panel.List()->model()->index(folds[1], 0));
  // The row's rectangle is read again because scrollTo may have moved it in the viewport. The one
  // stored before the scroll only serves the failure message.
  QTest::mouseClick(panel.List()->viewport(), Qt::LeftButton, {},
                    panel.List()->visualRect(panel.List()->model()->index(folds[1], 0)).center());
  EXPECT_TRUE(panel.IsExpanded(folds[1])) << second.y();

  // F4 goes to the first error first, then on.
  form.SynEdit1->setFocus();
  // The build has already selected the first error's row, but that does not count as a visit, so
  // the first F4 goes to this error and not to the second.
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret(), std::make_pair(3, 5));
  QTest::keyClick(form.SynEdit1, Qt::Key_F4);
  EXPECT_EQ(Caret(), std::make_pair(3, 20));
}

TEST_F(CompilerMessagesTest, TheStatusBarShowsTheResultAndThePanelItsFirstMessage) {
  struct Case {
    const char* what;
    std::string output;
    int exitCode;
    const char* status;
    // The cases share one window, so each also checks that the selection of the build before is
    // gone: "silent failure" comes after "two errors" and must end with no current row. An error
    // is preferred to a warning printed before it, and a non-zero exit code without output counts
    // as one error.
    const char* selected;  // the start of the selected row; "" = none, the end in view
  } const cases[] = {
      {"clean", "", 0, "Готово.", ""},
      {"a warning", "prog.cpp:5:11: warning: w\n", 0, "Готово. Предупреждений: 1.",
       "prog.cpp:5:11: warning"},
      {"warning before error", "prog.cpp:5:11: warning: w\nprog.cpp:4:5: error: e\n", 1,
       "Ошибок: 1. Программа не собрана.", "prog.cpp:4:5: error"},
      {"two errors", "prog.cpp:4:5: error: e\nprog.cpp:5:5: error: f\n", 1,
       "Ошибок: 2. Программа не собрана.", "prog.cpp:4:5: error"},
      {"silent failure", "", 1, "Ошибок: 1. Программа не собрана.", ""},
  };
  TForm1& form = StartWith("prog.cpp", kProgram);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools_.answers[CompileLine("prog.cpp", "prog")] = {c.output, c.exitCode};
    form.SpeedButton1Click();
    EXPECT_EQ(form.StatusBarText().toStdString(), c.status);
    const int row = form.MessagePanel1->CurrentRow();
    if (*c.selected == '\0') {
      EXPECT_EQ(row, -1);
    } else {
      // The row is used as an index next, so a missing selection has to end the test here.
      ASSERT_GE(row, 0);
      EXPECT_TRUE(form.MessagePanel1->Texts()[row].startsWith(QString::fromUtf8(c.selected)));
    }
  }
}

TEST_F(CompilerMessagesTest, ThePanelKeepsAFixedNumberOfRowsAndTheWholeOutputToCopyOrSave) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  std::string output;
  constexpr int kLines = 25000;
  for (int i = 0; i < kLines; ++i) output += "line " + std::to_string(i) + "\n";
  tools_.answers[CompileLine("prog.cpp", "prog")] = {output, 0};
  form.SpeedButton1Click();
  MessagePanel& panel = *form.MessagePanel1;
  const QStringList rows = panel.Texts();
  // The command line and 9,999 output lines, the count of the rest, the result line.
  // The command lines of the tools after it and the result line still come.
  const int kept = static_cast<int>(MessagePanel::kMaxRows) - 1;
  ASSERT_EQ(rows.size(), kept + 4) << rows.mid(kept - 2).join('\n').toStdString();
  EXPECT_EQ(rows[kept].toStdString(), "line " + std::to_string(kept - 1));
  EXPECT_TRUE(rows[kept + 1].startsWith(QStringLiteral("… ещё 15001 строка не показана")))
      << rows[kept + 1].toStdString();
  EXPECT_EQ(rows[kept + 2].toStdString(), "strip " + Exe("prog"));
  EXPECT_TRUE(rows[kept + 3].startsWith(QStringLiteral("Готово")));
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Готово."));

  const std::string whole = CompileLine("prog.cpp", "prog") + "\n" + output;
  // The row limit affects only what is displayed; the stored output starts with the command line
  // and every printed line, uncut.
  ASSERT_EQ(panel.WholeOutput().substr(0, whole.size()), whole);
  EXPECT_TRUE(QString::fromUtf8(panel.WholeOutput()).endsWith(rows.back() + "\n"));

  panel.CopyAllAction()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), panel.WholeOutput());
  EXPECT_TRUE(panel.List()->actions().contains(panel.CopyAllAction()));
  EXPECT_TRUE(panel.List()->actions().contains(panel.SaveOutputAction()));

  // Saved under the typed name with ".txt" added; the question comes for that name.
  ui_.fileAnswers.push_back(QString::fromStdString(InSources("вывод")));
  panel.SaveOutputAction()->trigger();
  EXPECT_TRUE(BytesEqual(panel.WholeOutput(), ReadBytes(fs::u8path(InSources("вывод.txt")))));
  EXPECT_TRUE(ui_.overwriteQuestions.empty());
  const std::string saved = ReadBytes(fs::u8path(InSources("вывод.txt")));
  tools_.answers.clear();
  // Makes the panel's output differ from the saved file. Otherwise a refused and an accepted
  // overwrite would leave the same bytes.
  form.SpeedButton1Click();  // a short build
  // The refusal has to come first, because it is checked against the old contents, and those are
  // gone once the second round has replaced the file.
  for (const bool replace : {false, true}) {
    ui_.overwriteAnswer = replace;
    ui_.fileAnswers.push_back(QString::fromStdString(InSources("вывод")));
    panel.SaveOutputAction()->trigger();
    // The question names the completed path with ".txt", the file that would really be lost, and
    // not the name as typed.
    EXPECT_EQ(ui_.overwriteQuestions.back().toStdString(), InSources("вывод.txt"));
    EXPECT_TRUE(BytesEqual(replace ? panel.WholeOutput() : saved,
                           ReadBytes(fs::u8path(InSources("вывод.txt")))));
  }
  EXPECT_EQ(ui_.overwriteQuestions.size(), 2u);
  EXPECT_TRUE(ui_.errorReports.empty());
}

TEST_F(CompilerMessagesTest, AVeryLongLineIsCutInItsRowAndKeptWholeInTheOutput) {
  struct Case {
    const char* what;
    std::string line;
  } const cases[] = {
      {"1 MB of ASCII", std::string(1 << 20, 'x')},
      {"Cyrillic over the cut",
       [] {
         std::string s;
         // Each letter takes two bytes in UTF-8, and the 21 bytes of "prog.cpp:4:5: error: " put
         // every first byte at an odd offset. A cut after an even number of bytes, such as 22,
         // would therefore split a letter.
         for (int i = 0; i < 3001; ++i) s += "ж";
         return s;
       }()},
  };
  TForm1& form = StartWith("prog.cpp", kProgram);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools_.answers[CompileLine("prog.cpp", "prog")] = {"prog.cpp:4:5: error: " + c.line + "\n", 1};
    form.SpeedButton1Click();
    const QString row = form.MessagePanel1->Texts().value(1);
    // The 64 bytes leave room for the mark that is put after the cut text; the mark itself takes
    // 35 bytes in UTF-8.
    EXPECT_LE(row.toUtf8().size(), static_cast<qsizetype>(MessagePanel::kMaxRowBytes) + 64);
    EXPECT_TRUE(row.endsWith(QStringLiteral("… (строка обрезана)")));
    // U+FFFD is what decoding half a UTF-8 character produces, so its absence shows that the cut
    // fell on a character boundary.
    EXPECT_FALSE(row.contains(QChar(0xFFFD))) << "cut between characters";
    EXPECT_NE(form.MessagePanel1->WholeOutput().find("error: " + c.line + "\n"), std::string::npos);
  }
}

TEST_F(CompilerMessagesTest, OpeningAnotherFileClearsThePanelAndTheMarks) {
  const std::string other = InSources("other.cpp");
  WriteBytes(fs::u8path(other), "int main() {}\r\n");
  struct Case {
    const char* what;
    std::function<void(TForm1&)> open;
  } const cases[] = {
      {"open dialog",
       [&](TForm1& form) {
         ui_.fileAnswers.push_back(QString::fromStdString(other));
         form.SpeedButton6Click();
       }},
      {"recent list",
       [&](TForm1& form) {
         RecentFiles().Add(QString::fromStdString(other));
         // Emitted by hand to give the menu its chance to fill itself without being shown on
         // screen; the entry is read only after that.
         emit form.RecentMenu->aboutToShow();
         form.RecentMenu->actions().front()->trigger();
       }},
      {"drop",
       [&](TForm1& form) {
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
         // A drop is preceded by a drag-enter event, in which a window says whether it accepts the
         // data, so both are sent in that order.
         QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
         QApplication::sendEvent(&form, &enter);
         QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
         QApplication::sendEvent(&form, &drop);
         // Lets work that was queued during the drop finish before the panel is checked.
         QApplication::processEvents();
       }},
      {"new template", [](TForm1& form) { form.SpeedButton5Click(); }},
      {"starter file", [](TForm1& form) { form.SpeedButton10Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts a window anew, because the one before has moved on to another file and no
    // longer shows prog.cpp.
    TForm1& form = StartWith("prog.cpp", kProgram);
    tools_.answers[CompileLine("prog.cpp", "prog")] = {"prog.cpp:4:5: error: e\n", 1};
    form.SpeedButton1Click();
    // Proves that there is a mark and, next, a visible panel to clear; without this the empty
    // results below would mean nothing.
    ASSERT_EQ(MarkedLines(kErrorMarker), std::vector<int>{4});
    ASSERT_TRUE(form.MessagePanel1->isVisible());
    c.open(form);
    EXPECT_EQ(form.MessagePanel1->RowCount(), 0);
    EXPECT_FALSE(form.MessagePanel1->isVisible());
    EXPECT_TRUE(MarkedLines(kErrorMarker).empty());
    EXPECT_TRUE(ui_.errorReports.empty());
  }
}

TEST_F(CompilerMessagesTest, ThePanelUsesTheEditorsMonospaceFontAndPlainReadableRows) {
  TForm1& form = StartWith("prog.cpp", kProgram);
  tools_.answers[CompileLine("prog.cpp", "prog")] = {
      "prog.cpp:4:5: error: expected ‘,’ or ‘;’ before ‘std’\n", 1};
  form.SpeedButton1Click();
  QListView* list = form.MessagePanel1->List();
  EXPECT_EQ(list->font().family(), EditorFontFamily());
  EXPECT_TRUE(list->font().fixedPitch());
  const QModelIndex hint = list->model()->index(2, 0);
  // Row 0 is the command, row 1 the error and row 2 its hint. The text is checked first, so that
  // the font check cannot look at some other row.
  ASSERT_TRUE(list->model()->data(hint).toString().startsWith(QStringLiteral("    Подсказка:")));
  EXPECT_FALSE(list->model()->data(hint, Qt::FontRole).value<QFont>().italic());
  // Dark on white: every row's colour is far from the background.
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QColor colour = list->model()
                              ->data(list->model()->index(row, 0), Qt::ForegroundRole)
                              .value<QBrush>()
                              .color();
    // Lightness runs from 0 for black to 255 for white. A row without a colour of its own yields a
    // default brush, which is black, and passes.
    EXPECT_LT(colour.lightness(), 110) << row;
  }
  // The limit on lightness only means good contrast if the background really is white, so that is
  // checked as well.
  EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::white));
}

}  // namespace
