// Captions, dialog filters, the question before a lossy CP866 save and UTF-8 source files.
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QWindow>
#include <functional>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "forms/main_window/caption.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/recording_tools.h"

namespace {

using testsupport::BytesEqual;
using testsupport::DataDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class NamesAndEncodingTest : public testsupport::MainWindowTest {
 protected:
  // Paths in these tests are UTF-8 strings with Cyrillic folders; a plain path constructor would
  // read them in the platform's narrow encoding.
  static std::filesystem::path P(const std::string& utf8) { return std::filesystem::u8path(utf8); }
  // The title the window system shows, after Qt's handling of "[*]".
  static QString ShownTitle(TForm1& form) {
    // Showing the form creates its native window; before that windowHandle() may be null.
    form.show();
    return form.windowHandle()->title();
  }
};

// Qt treats "[*]" in a title as the place for its modified mark, and a doubled "[*][*]" as the
// literal text. So "a[*].cpp" has to be set as "a[*][*].cpp" to be shown unchanged.
TEST_F(NamesAndEncodingTest, CaptionShowsEveryNameLiterally) {
  for (const char* name : {"a[*].cpp", "[*][*].c", "x [*] y [*].cpp", "plain.cpp"}) {
    SCOPED_TRACE(name);
    const std::string file = InSources(name);
    WriteBytes(P(file), "x\r\n");
    TForm1& form = Start({file});
    EXPECT_EQ(ShownTitle(form), QString::fromStdString(file));
    // A placeholder left undoubled would turn into "*" now, so the title is read a second time in
    // the modified state.
    form.setWindowModified(true);
    EXPECT_EQ(ShownTitle(form), QString::fromStdString(file));
  }
  EXPECT_EQ(LiteralCaption(QStringLiteral("a[*]")), QStringLiteral("a[*][*]"));
}

// One answer is queued for two Save As commands: the first takes it, and the second finds the
// queue empty, which counts as cancelling.
TEST_F(NamesAndEncodingTest, SaveAsCaptionNamesTheNewFile) {
  const std::string file = InSources("a.cpp");
  WriteBytes(P(file), "x\r\n");
  TForm1& form = Start({file});
  const std::string other = InSources("b [*].cpp");
  ui_.fileAnswers.push_back(QString::fromStdString(other));
  form.SpeedButton3Click();
  EXPECT_EQ(AppState.CurrentFile, other);
  EXPECT_EQ(ShownTitle(form), QString::fromStdString(other));
  EXPECT_TRUE(BytesEqual("x\r\n", ReadBytes(P(other))));

  // Cancelled: nothing changes.
  form.SpeedButton3Click();
  EXPECT_EQ(ShownTitle(form), QString::fromStdString(other));
}

// The input is caption and mask in turn, split by "|". Masks of one entry are joined by blanks
// instead of ";", entries by ";;", and "*.*" becomes "*".
TEST_F(NamesAndEncodingTest, DialogFiltersListEveryFileAndShowEachCaptionOnce) {
  struct Case {
    QString pairs, qt;
  } cases[] = {
      {QStringLiteral("СИ|*.c|Все(*.*)|*.*"), QStringLiteral("СИ (*.c);;Все(*.*) (*)")},
      {QStringLiteral("h|*.h|Все(*.*)|*.*"), QStringLiteral("h (*.h);;Все(*.*) (*)")},
      {QStringLiteral("cpp|*.cpp"), QStringLiteral("cpp (*.cpp)")},
      {QStringLiteral("Документ HTML (*.htm,*.html)|*.htm;*.html"),
       QStringLiteral("Документ HTML (*.htm,*.html) (*.htm *.html)")},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFilterFromPairs(c.pairs), c.qt) << c.pairs.toStdString();

  // The dialog as the real seam sets it up: "*" lists a name without a dot, and
  // each filter is shown by its description alone.
  for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
    QFileDialog dialog;
    FileDialogRequest request;
    request.filter = QStringLiteral("С++|*.cpp|Все(*.*)|*.*");
    // Sets the dialog up without opening it, so its options can be read without an event loop
    // waiting for the user.
    SetUpFileDialog(dialog, request, kind);
    EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("С++ (*.cpp)"), QStringLiteral("Все(*.*) (*)")}));
    EXPECT_EQ(dialog.acceptMode(),
              kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  }
  // Shows why the mask is "*": "prog" has no dot, which "*.*" would require.
  EXPECT_TRUE(QDir::match(QStringLiteral("*"), QStringLiteral("prog")));
}

// Each command that writes the editor's text, with what shows that it wrote.
struct SavingCommand {
  const char* name;
  // Takes the form as an argument, since a new window is started for each round.
  std::function<void(TForm1&)> run;
  bool build;  // starts a child process after saving
};

// Runs each of the five commands twice, with the question refused and accepted. Refusing must
// leave the file, the modified state and the current file name as they were, and start nothing.
TEST_F(NamesAndEncodingTest, TextCp866LacksIsSavedOnlyAfterTheQuestion) {
  const std::vector<SavingCommand> commands = {
      {"save", [](TForm1& f) { f.SpeedButton4Click(); }, false},
      {"save as", [](TForm1& f) { f.SpeedButton3Click(); }, false},
      {"compile", [](TForm1& f) { f.SpeedButton1Click(); }, true},
      {"compile with a script", [](TForm1& f) { f.SpeedButton8Click(); }, true},
      {"run with a script", [](TForm1& f) { f.SpeedButton11Click(); }, true},
  };
  const std::string file = InSources("prog.cpp");
  for (const SavingCommand& command : commands) {
    for (const bool answer : {false, true}) {
      SCOPED_TRACE(std::string(command.name) + (answer ? ", saved" : ", cancelled"));
      // Resets the file for each round; otherwise the text saved by an accepted round would remain
      // for the next one.
      WriteBytes(P(file), "old\r\n");
      TForm1& form = Start({file});
      processLog_.clear();
      // Attached after Start, because the recorders are given to the window that Start has just
      // created.
      RecordProcesses();
      // The direct compile runs its tools captured, not through the child process.
      testsupport::RecordingTools tools(&processLog_);
      form.SetToolRunnerForTesting(&tools);
      form.SynEdit1->SetWholeText("int x; // café\nint y;\n// 😀 и €");
      ui_.lossySaveQuestions.clear();
      ui_.lossySaveAnswer = answer;
      ui_.fileAnswers.clear();
      // Only "save as" asks for a file name. The queue is emptied first because the other commands
      // leave this answer unused.
      ui_.fileAnswers.push_back(QString::fromStdString(file));
      command.run(form);
      ASSERT_EQ(ui_.lossySaveQuestions.size(), 1u);
      EXPECT_EQ(ui_.lossySaveQuestions[0].toStdString(),
                "В тексте есть символы, которых нет в кодировке CP866. В файле каждый из них "
                "будет заменён знаком «?»:\n\nстрока 1: é\nстрока 3: 😀 €\n\nСохранить файл с "
                "такой заменой?");
      if (answer) {
        // Each missing character becomes a single "?", the emoji too, although it takes four bytes
        // in UTF-8. The Cyrillic letter between the two marks is kept as \xA8, and the last line
        // gains a CR LF.
        EXPECT_TRUE(BytesEqual("int x; // caf?\r\nint y;\r\n// ? \xA8 ?\r\n", ReadBytes(P(file))));
        EXPECT_FALSE(form.SynEdit1->isModified());
      } else {
        EXPECT_TRUE(BytesEqual("old\r\n", ReadBytes(P(file))));
        EXPECT_TRUE(form.SynEdit1->isModified());
        EXPECT_TRUE(processLog_.empty());
        EXPECT_EQ(AppState.CurrentFile, file);
      }
      // Both directions at once: a build command must start something after a yes, while plain
      // saving must never start anything.
      EXPECT_EQ(!processLog_.empty(), answer && command.build);
      EXPECT_TRUE(ui_.errorReports.empty());
    }
  }
}

// The text mixes Cyrillic, "№" and box drawing, all present in CP866. The "?" at its end is the
// user's own and must not be taken for a replaced character.
TEST_F(NamesAndEncodingTest, TextCp866HoldsIsSavedWithoutAQuestion) {
  const std::string file = InSources("prog.cpp");
  TForm1& form = Start({file});
  form.SynEdit1->SetWholeText("// Привет, ёж №1 ╔═╗ ?");
  form.SpeedButton4Click();
  EXPECT_TRUE(ui_.lossySaveQuestions.empty());
  EXPECT_TRUE(
      BytesEqual("// \x8F\xE0\xA8\xA2\xA5\xE2, \xF1\xA6 \xFC"
                 "1 \xC9\xCD\xBB ?\r\n",
                 ReadBytes(P(file))));
}

// Covers detection with and without a byte order mark, and a CP866 file as the counterexample. The
// mark must not appear in the first line of the editor.
TEST_F(NamesAndEncodingTest, Utf8FileOpensAsUtf8AndIsSavedInCp866) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"UTF-8", "// Привет\r\nint main() {}\r\n", {"// Привет", "int main() {}"}, true},
      {"UTF-8 with a mark", "\xEF\xBB\xBFint x; // ё\n", {"int x; // ё"}, true},
      {"CP866",
       ReadBytes(DataDir() / "gui/hello866.cpp"),
       {"// Привет, мир", "#include <iostream>", "int main() { return 0; }"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = InSources("u.cpp");
    WriteBytes(P(file), c.bytes);
    TForm1& form = Start({file});
    EXPECT_EQ(EditorLines(), c.lines);
    EXPECT_EQ(form.StatusBarText(),
              c.utf8 ? QStringLiteral("Файл прочитан в кодировке UTF-8; сохранён он будет в CP866")
                     : QString());
    // Decoding alone must not count as an edit, or closing an untouched file would ask about
    // saving.
    EXPECT_FALSE(form.SynEdit1->isModified());
    form.SpeedButton4Click();
    std::string text;
    // Builds the expected file from the lines, so the second case, read with a bare LF, is
    // expected back with CR LF.
    for (const std::string& line : c.lines) text += line + "\r\n";
    EXPECT_TRUE(BytesEqual(EncodeCp866(text), ReadBytes(P(file))));
    EXPECT_TRUE(ui_.lossySaveQuestions.empty());
  }
}

// The byte \x8F cannot start a character in UTF-8, so the second file is read as CP866, where it
// is "П". The note about the first file must then disappear.
TEST_F(NamesAndEncodingTest, Cp866FileOpenedAfterAUtf8OneTakesTheNoteAway) {
  const std::string utf8 = InSources("u.cpp");
  const std::string cp866 = InSources("c.cpp");
  WriteBytes(P(utf8), "// é\r\n");
  WriteBytes(P(cp866), "// \x8F\r\n");
  TForm1& form = Start({utf8});
  EXPECT_FALSE(form.StatusBarText().isEmpty());
  ui_.fileAnswers.push_back(QString::fromStdString(cp866));
  form.SpeedButton6Click();
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"// П"});
  EXPECT_TRUE(form.StatusBarText().isEmpty());
}

}  // namespace
