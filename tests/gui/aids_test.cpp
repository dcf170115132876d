// Templates, the starter file, snippets, console-hold lines, re-reading and HTML export from the
// main window.
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <ostream>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::DataDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Lines = std::vector<std::string>;

// Adds a path helper to the shared main-window fixture. The tests script the user's answers
// through `ui_` before an action (`fileAnswers`, `saveAnswer`) and afterwards read what the window
// asked or reported there (`saveRequests`, `saveQuestions`, `messages`, `errorReports`).
class AidsTest : public testsupport::MainWindowTest {
 protected:
  // Strings here are UTF-8 on both systems. Building the path directly from them would read the
  // bytes in the system's narrow code page on Windows and spoil non-ASCII folder names.
  std::filesystem::path P(const std::string& utf8) { return std::filesystem::u8path(utf8); }
};

// "Создать" gives a new, untitled program: the save asks for its name, the program that was
// open stays byte for byte, and the caption names the new file once it is saved.
TEST_F(AidsTest, NewProgramIsUntitledAndNeverWrittenOverTheOpenOne) {
  // `c` true presses RadioButton1 and expects the C template's bytes; false presses RadioButton2
  // and expects the C++ ones.
  struct Case {
    const char* name;
    bool c;
    const char* saveAs;
    const char* expected;
  } cases[] = {{"t.c", true, "new.c", "gui/c_template_saved.c"},
               {"t.cpp", false, "new.cpp", "gui/cpp_template_saved.cpp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = InSources(c.name);
    WriteBytes(P(file), "old\r\n");
    TForm1& form = Start({file});
    form.show();
    form.activateWindow();
    form.SynEdit1->setFocus();
    // Ctrl+S is delivered as a shortcut, which Qt matches against the active window, so the key
    // presses below would prove nothing before this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QString designed = QStringLiteral("Brenholt");
    (c.c ? form.RadioButton1 : form.RadioButton2)->setChecked(true);
    // A leftover result, so that the empty status bar expected below shows it was cleared and not
    // merely empty from the start.
    form.StatusText->setText(QStringLiteral("Пройдено 15 из 15 тестов"));
    form.Action(QStringLiteral("MenuItem19"))->trigger();
    EXPECT_EQ(form.windowTitle(), designed);
    EXPECT_TRUE(AppState.CurrentFile.empty());
    EXPECT_TRUE(form.StatusBarText().isEmpty());

    // Ctrl+S asks for a name; cancelled, nothing is written anywhere.
    const std::size_t asked = ui_.saveRequests.size();
    // No name is queued in `fileAnswers`, which stands for a cancelled dialog.
    QTest::keyClick(form.SynEdit1, Qt::Key_S, Qt::ControlModifier);
    // Counted from the size taken just before, so requests left by an earlier round of the loop do
    // not matter.
    EXPECT_EQ(ui_.saveRequests.size(), asked + 1);
    EXPECT_TRUE(BytesEqual("old\r\n", ReadBytes(P(file))));
    EXPECT_TRUE(AppState.CurrentFile.empty());

    const std::string chosen = InSources(c.saveAs);
    ui_.fileAnswers.push_back(QString::fromStdString(chosen));
    QTest::keyClick(form.SynEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(BytesEqual(ReadBytes(DataDir() / c.expected), ReadBytes(P(chosen))));
    EXPECT_TRUE(BytesEqual("old\r\n", ReadBytes(P(file))));
    EXPECT_EQ(AppState.CurrentFile, chosen);
    EXPECT_EQ(form.windowTitle(), QString::fromStdString(chosen));
    // One undo step still takes the template back, in the new file's text.
    form.MenuItem1Click();
    // The buffer still holds the history from before the template: it went in as one undoable
    // edit, and neither the change of name nor the save cut that history.
    EXPECT_EQ(EditorLines(), Lines{"old"});
  }
}

// Cancel at the save question must stop the template altogether: the typed text stays and the
// window still belongs to the same file.
TEST_F(AidsTest, NewProgramAsksBeforeUnsavedEditsGo) {
  const std::string file = InSources("mine.cpp");
  WriteBytes(P(file), "old\r\n");
  TForm1& form = Start({file});
  form.RadioButton2->setChecked(true);
  form.SynEdit1->SetWholeText("typed");
  ui_.saveAnswer = SaveQuestionChoice::Cancel;
  form.SpeedButton5Click();
  EXPECT_EQ(ui_.saveQuestions, 1);
  EXPECT_EQ(EditorLines(), Lines{"typed"});
  EXPECT_EQ(AppState.CurrentFile, file);
}

// RadioButton3 is the header kind, which has no template, so the command must leave the text alone
// instead of emptying it.
TEST_F(AidsTest, TemplateWithHeaderKindChangesNothing) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("keep");
  form.RadioButton3->setChecked(true);
  form.SpeedButton5Click();
  EXPECT_EQ(EditorLines(), Lines{"keep"});
}

TEST_F(AidsTest, StarterFileIsCreatedOnceThenOnlyOpened) {
  TForm1& form = Start();
  // Starts from the C kind, so that finding RadioButton2 checked afterwards proves that opening
  // the starter file switched the kind.
  form.RadioButton1->setChecked(true);
  form.Action(QStringLiteral("MenuItem25"))->trigger();
  // Compared as an exact string, delimiters included. The second use below expects a name built
  // from ProgramFolder() instead; a repeated delimiter still leads to the same file on disk, but
  // not to the same caption.
  const std::string doubled = AppState.ProgramDir + AppState.PathDelim + "first.cpp";
  EXPECT_EQ(AppState.CurrentFile, doubled);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(doubled));
  EXPECT_EQ(AppState.FileDir, AppState.ProgramDir);
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_TRUE(
      BytesEqual(ReadBytes(DataDir() / "gui/first.cpp"), ReadBytes(P(InProgram("first.cpp")))));
  EXPECT_EQ(std::filesystem::current_path(), P(ProgramFolder()));
  // This count belongs to gui/first.cpp and has to change together with that data file.
  EXPECT_EQ(EditorLines().size(), 11u);
  EXPECT_EQ(AppState.ScriptLines, nullptr);

  // Second use: the pupil's edits stay, the name has one delimiter, the directory stays.
  WriteBytes(P(InProgram("first.cpp")), "// \xAC\xAE\xF1\r\n");  // "// моё" in CP866
  // The working directory is shared by the whole process, and the first use moved it to the
  // program folder. Moving it away again makes it visible that the second use leaves it alone.
  std::filesystem::current_path(P(SourceFolder()));
  form.SpeedButton10->click();
  const std::string single = ProgramFolder() + AppState.PathDelim + "first.cpp";
  EXPECT_EQ(AppState.CurrentFile, single);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(single));
  EXPECT_EQ(EditorLines(), Lines{"// моё"});
  EXPECT_EQ(std::filesystem::current_path(), P(SourceFolder()));
}

TEST_F(AidsTest, SnippetsGoBelowTheCaretLine) {
  struct Case {
    const char* item;
    Lines before;
    int caretLine;  // 0-based
    Lines after;
  } cases[] = {
      {"MenuItem50",
       {"1", "2", "3", "4", "5"},
       2,
       {"1", "2", "3", "  for (int i = 0; i < 15; i++)", "  {", "    //cout << i;", "  }", "4", "5",
        ""}},
      {"MenuItem44", {}, 0, {"", "#include <iostream>"}},
      {"MenuItem53", {"a"}, 0, {"a", "  int numbers[4] {1, 2, 3, 4}; ", ""}},
      {"MenuItem46", {"a", "b"}, 0, {"a", "int main()", "  {", "  ", "  }", "b", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TForm1& form = Start();
    std::string text;
    for (const auto& line : c.before) text += line + "\r\n";
    form.SynEdit1->SetWholeText(text);
    form.SynEdit1->setCursorPosition(c.caretLine, 0);
    form.Action(QLatin1String(c.item))->trigger();
    EXPECT_EQ(EditorLines(), c.after);
    // The caret is checked only where there was a line for it to stay on; the empty editor has
    // none.
    if (!c.before.empty()) {
      int line = -1, index = -1;
      form.SynEdit1->getCursorPosition(&line, &index);
      EXPECT_EQ(line, c.caretLine) << "the caret stays on its line";
    }
  }
}

// Where the caret and the selection stand, as lines, byte columns and virtual space.
struct SelectionState {
  long anchorLine, anchorColumn, anchorVirtual;
  long caretLine, caretColumn, caretVirtual;
  bool operator==(const SelectionState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SelectionState; without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& out, const SelectionState& s) {
  return out << "anchor " << s.anchorLine << ":" << s.anchorColumn << "+" << s.anchorVirtual
             << " caret " << s.caretLine << ":" << s.caretColumn << "+" << s.caretVirtual;
}

SelectionState ReadSelection(const EditorComponent& e) {
  const auto place = [&](long pos, long* line, long* column) {
    *line = Sci(e, Sb::SCI_LINEFROMPOSITION, pos);
    *column = pos - Sci(e, Sb::SCI_POSITIONFROMLINE, *line);
  };
  SelectionState s{};
  place(Sci(e, Sb::SCI_GETSELECTIONNANCHOR, 0), &s.anchorLine, &s.anchorColumn);
  place(Sci(e, Sb::SCI_GETSELECTIONNCARET, 0), &s.caretLine, &s.caretColumn);
  // A position stops at the line's end, so the distance past it has to be asked for separately.
  s.anchorVirtual = Sci(e, Sb::SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0);
  s.caretVirtual = Sci(e, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
  return s;
}

void SetSelection(EditorComponent& e, const SelectionState& s) {
  // The message takes the caret first and the anchor second, the reverse of the struct's order. It
  // also places both ends without virtual space, so the two calls after it must stay after it.
  Sci(e, Sb::SCI_SETSELECTION, Sci(e, Sb::SCI_POSITIONFROMLINE, s.caretLine) + s.caretColumn,
      Sci(e, Sb::SCI_POSITIONFROMLINE, s.anchorLine) + s.anchorColumn);
  Sci(e, Sb::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, s.caretVirtual);
  Sci(e, Sb::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, s.anchorVirtual);
}

// Snippets and the console-hold lines keep the caret's line and column (also
// past the end of the line) and the selection, wherever the caret stands.
TEST_F(AidsTest, SnippetsAndStopKeepTheCaretAndTheSelection) {
  struct Case {
    const char* name;
    const char* item;
    std::string text;
    SelectionState before;
    SelectionState after;
  } cases[] = {
      {"caret_past_end_of_last_line_no_break",
       "MenuItem50",
       "x\r\nab",
       {1, 2, 3, 1, 2, 3},
       {1, 2, 3, 1, 2, 3}},
      {"caret_past_end_of_last_line",
       "MenuItem45",
       "x\r\nab\r\n",
       {1, 2, 4, 1, 2, 4},
       {1, 2, 4, 1, 2, 4}},
      {"caret_at_end_of_last_line",
       "MenuItem44",
       "x\r\nab",
       {1, 2, 0, 1, 2, 0},
       {1, 2, 0, 1, 2, 0}},
      {"selection_over_two_lines",
       "MenuItem46",
       "abc\r\ndef\r\nghi\r\n",
       {2, 1, 0, 1, 2, 0},
       {6, 1, 0, 1, 2, 0}},
      {"selection_upwards_caret_first",
       "MenuItem48",
       "abc\r\ndef\r\n",
       {1, 3, 0, 0, 1, 0},
       {6, 3, 0, 0, 1, 0}},
      {"caret_at_line_start",
       "MenuItem47",
       "abc\r\ndef\r\n",
       {1, 0, 0, 1, 0, 0},
       {1, 0, 0, 1, 0, 0}},
      {"stop_caret_past_end_of_last_line",
       "MenuItem12",
       "int main()\r\n{",
       {1, 1, 6, 1, 1, 6},
       {1, 1, 6, 1, 1, 6}},
      {"stop_selection", "MenuItem12", "a\r\nb\r\nc\r\n", {0, 0, 0, 1, 1, 2}, {0, 0, 0, 1, 1, 2}},
      {"stop_selection_caret_above",
       "MenuItem12",
       "a\r\nb\r\nc\r\n",
       {2, 1, 0, 0, 1, 0},
       {5, 1, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1& form = Start();
    form.SynEdit1->SetWholeText(c.text);
    SetSelection(*form.SynEdit1, c.before);
    // Confirms that the editor took the selection, virtual space included; otherwise the
    // comparison after the action would start from a wrong state.
    ASSERT_EQ(ReadSelection(*form.SynEdit1), c.before);
    form.Action(QLatin1String(c.item))->trigger();
    EXPECT_TRUE(ui_.errorReports.empty());
    EXPECT_EQ(ReadSelection(*form.SynEdit1), c.after);
  }
}

// The caret stays on "x", so each snippet lands directly below it and pushes the earlier ones
// down. Each also adds its own empty last line: 1 + 3 + 3 = 7 lines.
TEST_F(AidsTest, ThreeSnippetsLeaveThreeEmptyLinesAtTheEnd) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("x");
  for (int i = 0; i < 3; ++i) form.MenuItem45Click();
  EXPECT_EQ(EditorLines(), (Lines{"x", "using namespace std;", "using namespace std;",
                                  "using namespace std;", "", "", ""}));
}

TEST_F(AidsTest, ConsoleHoldLinesFollowTheFileKind) {
  struct Case {
    int kind;  // 1 C, 2 C++, 3 header
    Lines after;
  } cases[] = {
      {2, {"a", "    //остановка закрытия окна", "    char ch;", "    cin >> ch;", "b"}},
      {1, {"a", "    //остановка закрытия окна", "    char ch;", "    scanf(\"%s\",&ch);", "b"}},
      {3, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TForm1& form = Start();
    (c.kind == 1   ? form.RadioButton1
     : c.kind == 2 ? form.RadioButton2
                   : form.RadioButton3)
        ->setChecked(true);
    form.SynEdit1->SetWholeText("a\r\nb\r\n");
    form.SynEdit1->setCursorPosition(0, 0);
    form.Action(QStringLiteral("MenuItem12"))->trigger();
    // Unlike the snippets, these lines leave no extra empty line at the end.
    EXPECT_EQ(EditorLines(), c.after);
    EXPECT_TRUE(ui_.errorReports.empty());
  }
}

// The lines go below the caret's line, and an empty editor has none: index 1 is out of range for
// an empty list. The failure must reach the user as one report and leave the editor empty, whereas
// a snippet in the same state succeeds.
TEST_F(AidsTest, ConsoleHoldLinesInAnEmptyEditorReportTheIndexError) {
  TForm1& form = Start();
  form.Action(QStringLiteral("MenuItem12"))->trigger();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("Недопустимый номер строки списка: 1.")));
  EXPECT_EQ(form.SynEdit1->LineCount(), 0u);
}

TEST_F(AidsTest, ReReadingShowsTheFileInTheChosenCodePage) {
  const std::string file = InSources("w.cpp");
  WriteBytes(P(file), ReadBytes(DataDir() / "gui/text1251.cpp"));
  TForm1& form = Start({file});
  form.Action(QStringLiteral("MenuItem43"))->trigger();
  // Byte 0x98 has no character in CP1251 and is shown as U+0098, which is C2 98 in UTF-8.
  EXPECT_EQ(EditorLines(), (Lines{"// Привет, Ёж", "x\xC2\x98y"}));
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(file));

  form.Action(QStringLiteral("MenuItem42"))->trigger();
  const Lines asCp866 = EditorLines();
  // This edit is there to be lost: reading again must bring back the file's text, not keep what
  // was typed.
  form.SynEdit1->SetWholeText("unsaved edit");
  form.Button4Click();
  EXPECT_EQ(EditorLines(), asCp866);
  // Guards the comparison above: the two code pages must give different text for this file, or the
  // test would not show which one was used.
  EXPECT_NE(asCp866[0], "// Привет, Ёж");

  // Saving after the CP1251 reading stores the text in CP866.
  form.Button1Click();
  form.SpeedButton4Click();
  // CP866 has its own codes for the Cyrillic letters, such as F0 for "Ё", but nothing for U+0098,
  // which is stored as "?".
  EXPECT_TRUE(BytesEqual(std::string("// \x8F\xE0\xA8\xA2\xA5\xE2, \xF0\xA6\r\nx?y\r\n"),
                         ReadBytes(P(file))));
}

// The editor is emptied even though there is nothing to read, and the failure gives exactly one
// report.
TEST_F(AidsTest, ReReadingWithoutAFileEmptiesTheEditorAndReports) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("text");
  form.Action(QStringLiteral("MenuItem42"))->trigger();
  EXPECT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_EQ(form.SynEdit1->LineCount(), 0u);
}

TEST_F(AidsTest, ExportWritesTheDocumentAndReportsOnlyItsOwnMessage) {
  const std::string source = InSources("e.cpp");
  TForm1& form = Start({source});
  // Holds the three characters that HTML must escape, and Cyrillic letters that must come out as
  // UTF-8.
  form.SynEdit1->SetWholeText("if (a < b && c > d) {} // Привет");

  form.Action(QStringLiteral("MenuItem31"))->trigger();  // cancelled
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].fileName, QStringLiteral("File_export_html"));
  EXPECT_EQ(ui_.saveRequests[0].directory, QString::fromStdString(SourceFolder() + "/"));
  EXPECT_EQ(ui_.saveRequests[0].filter,
            QStringLiteral("Документ HTML (*.htm,*.html)|*.htm;*.html"));
  EXPECT_FALSE(ui_.saveRequests[0].confirmOverwrite);
  EXPECT_TRUE(ui_.messages.empty());

  // The name is given without an extension, and the export is expected to add ".html" itself.
  ui_.fileAnswers.push_back(QString::fromStdString(InSources("out")));
  form.MenuItem31Click();
  const std::string html = ReadBytes(P(InSources("out.html")));
  EXPECT_NE(html.find("&lt;"), std::string::npos);
  EXPECT_NE(html.find("&amp;&amp;"), std::string::npos);
  EXPECT_NE(html.find("&gt;"), std::string::npos);
  EXPECT_NE(html.find("Привет"), std::string::npos);
  // The title is the dialog's first suggested name, not the name chosen for the file.
  EXPECT_NE(html.find("<title>File_export_html</title>"), std::string::npos);

  // The folder does not exist, so writing fails.
  ui_.fileAnswers.push_back(QString::fromStdString(InSources("no such folder/x.html")));
  form.MenuItem31Click();
  // Index 2 is the third request, after the cancelled one and the successful one. It offers the
  // name with the added extension, not the "out" that was answered.
  EXPECT_EQ(ui_.saveRequests[2].fileName, QString::fromStdString(InSources("out.html")))
      << "the dialog keeps the last chosen name";
  // Comparing the whole list also proves that the successful export said nothing.
  EXPECT_EQ(ui_.messages, std::vector<QString>{QStringLiteral("Ошибка при сохранении файла")});
  EXPECT_TRUE(ui_.errorReports.empty());
}

}  // namespace
