// Opening, saving and closing through the main window's commands, checked on disk byte for byte.
#include <QDir>
#include <QFileDialog>
#include <QRadioButton>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/ui_seam.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::DataDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Runs the main window's open, save, save as and close commands and compares the result on disk
// byte for byte. A test prepares a file, starts a form, queues dialog answers in ui_ and triggers
// the command; then it checks the file, the editor, the caption and AppState. A dialog with no
// queued answer counts as cancelled. The folder test sets up real QFileDialog objects without
// running them, because the scripted answers would bypass their start folder.
class FilesTest : public testsupport::MainWindowTest {
 protected:
  std::filesystem::path P(const std::string& utf8) { return std::filesystem::u8path(utf8); }
};

TEST_F(FilesTest, OpenAndSaveKeepTheBytesAndNormaliseLineEnds) {
  struct Case {
    const char* input;
    // The same name as the input means the bytes must come back unchanged; a different one holds
    // the normalised line ends.
    const char* expected;
  } cases[] = {{"gui/hello866.cpp", "gui/hello866.cpp"},
               {"gui/mixed_endings.c", "gui/mixed_endings_saved.c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string file = InSources("f.cpp");
    WriteBytes(P(file), ReadBytes(DataDir() / c.input));
    TForm1& form = Start({file});
    form.SpeedButton4Click();
    // The second save must change nothing: a save that altered line ends each time would pass the
    // first time and differ here.
    form.SpeedButton4Click();
    EXPECT_TRUE(BytesEqual(ReadBytes(DataDir() / c.expected), ReadBytes(P(file))));
    EXPECT_FALSE(form.SynEdit1->isModified());
  }
}

TEST_F(FilesTest, Utf8FileShowsItsTextAndSavesInCp866) {
  const std::string file = InSources("u.cpp");
  WriteBytes(P(file), "Привет\r\n");
  TForm1& form = Start({file});
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"Привет"});
  form.SpeedButton4Click();
  // One CP866 byte for each of the six letters and then the line end, 8 bytes in all, where the
  // UTF-8 input had 14.
  EXPECT_TRUE(BytesEqual("\x8F\xE0\xA8\xA2\xA5\xE2\r\n", ReadBytes(P(file))));
}

TEST_F(FilesTest, CharacterOutsideCp866IsSavedAsOneSubstituteByte) {
  const std::string file = InSources("e.cpp");
  TForm1& form = Start({file});
  // Neither € nor é exists in CP866. Three characters at one byte each and a two-byte line end
  // give the 5 bytes checked below; in UTF-8 the same line would take 8.
  form.SynEdit1->SetWholeText("a€é");
  form.SpeedButton4Click();
  // One question covers the whole save, although two characters can't be kept.
  EXPECT_EQ(ui_.lossySaveQuestions.size(), 1u);
  const std::string bytes = ReadBytes(P(file));
  ASSERT_EQ(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(3), "\r\n");
}

TEST_F(FilesTest, SaveWithoutNameAsksAndCancelWritesNothing) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("int a;");
  // No answer is queued, so the save dialog is cancelled: the text stays unnamed, and cancelling
  // isn't reported as an error.
  form.SpeedButton4Click();
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].filter, QStringLiteral("cpp|*.cpp"));
  EXPECT_EQ(AppState.CurrentFile, "");
  EXPECT_TRUE(ui_.errorReports.empty());

  const std::string file = InSources("named.cpp");
  ui_.fileAnswers.push_back(QString::fromStdString(file));
  form.SpeedButton4Click();
  EXPECT_EQ(AppState.CurrentFile, file);
  EXPECT_TRUE(BytesEqual("int a;\r\n", ReadBytes(P(file))));
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(file)) << "the caption names the saved file";
}

// The process's current folder may be the program's own (the starter file puts it there): the
// dialogs start in the source's folder instead, or in the user's documents for an untitled text.
TEST_F(FilesTest, DialogsStartInTheSourcesFolderNeverInTheProgramsOwn) {
  TForm1& form = Start();
  // Puts the process in the very folder the dialogs must avoid; otherwise a dialog that simply
  // took the current folder could pass.
  std::filesystem::current_path(P(ProgramFolder()));
  const QString program = QString::fromStdString(ProgramFolder());
  {
    QFileDialog dialog;
    SetUpFileDialog(dialog, FileDialogRequest{}, FileDialogKind::Save);
    EXPECT_NE(dialog.directory().absolutePath(), program);
    // No source has a name yet, so the start folder is the one DialogStartFolder gives.
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(DialogStartFolder()).absolutePath());
  }
  std::filesystem::create_directories(P(InSources("Урок 7")));
  // A folder with Cyrillic letters and a space shows that such a path reaches the dialogs
  // unchanged.
  const std::string file = InSources("Урок 7/за дача.cpp");
  WriteBytes(P(file), "int a;\r\n");
  ui_.fileAnswers.push_back(QString::fromStdString(file));
  form.SpeedButton6Click();
  // Set again after the open command, so that the lesson folder found below can only come from the
  // source's name and not from the current folder.
  std::filesystem::current_path(P(ProgramFolder()));
  const QString lesson = QString::fromStdString(InSources("Урок 7"));
  QFileDialog save;
  SetUpFileDialog(save, FileDialogRequest{}, FileDialogKind::Save);
  EXPECT_EQ(save.directory().absolutePath(), lesson);
  QFileDialog folder;
  SetUpFolderDialog(folder);
  EXPECT_EQ(folder.directory().absolutePath(), lesson);
  EXPECT_EQ(folder.fileMode(), QFileDialog::Directory);
  // A folder the command names itself still wins.
  FileDialogRequest named;
  // Even the program's own folder is accepted when the request names it: the rule above is about
  // the default only.
  named.directory = program;
  QFileDialog own;
  SetUpFileDialog(own, named, FileDialogKind::Open);
  EXPECT_EQ(own.directory().absolutePath(), program);
}

TEST_F(FilesTest, OpenDialogFilterFollowsTheKindAndTheChosenFileSetsIt) {
  const std::string file = InSources("a.c");
  WriteBytes(P(file), "int main;\r\n");
  TForm1& form = Start();
  ui_.fileAnswers.push_back(QString::fromStdString(file));
  form.SpeedButton6Click();
  ASSERT_EQ(ui_.openRequests.size(), 1u);
  // The filter shows the kind checked before the dialog ran, C++ for a new window. Choosing a .c
  // file then switches the kind, so the next dialog offers *.c first.
  EXPECT_EQ(ui_.openRequests[0].filter, QStringLiteral("С++|*.cpp|Все(*.*)|*.*"));
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(file));
  EXPECT_EQ(AppState.FileExt, ".c");

  // The answer queued above is used up, so this dialog returns nothing.
  form.SpeedButton6Click();  // cancelled: nothing changes
  EXPECT_EQ(ui_.openRequests[1].filter, QStringLiteral("СИ|*.c|Все(*.*)|*.*"));
  EXPECT_EQ(AppState.CurrentFile, file);
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"int main;"});
}

TEST_F(FilesTest, OpenFailureClearsTheEditorAndReachesTheErrorReport) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("old text");
  const std::string missing = InSources("missing.h");
  ui_.fileAnswers.push_back(QString::fromStdString(missing));
  form.Action(QStringLiteral("MenuItem20"))->trigger();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("Не удалось открыть файл")));
  EXPECT_EQ(form.SynEdit1->LineCount(), 0u);
  // The name and the kind are taken from the chosen file although reading it failed, while the
  // caption stays the program's. A change in the order of these steps when opening would show up
  // here.
  EXPECT_EQ(AppState.CurrentFile, missing);
  EXPECT_TRUE(form.RadioButton3->isChecked());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Brenholt"));
}

TEST_F(FilesTest, SaveAsKeepsKindAndExtensionAndCaptionsTheNewName) {
  const std::string file = InSources("a.cpp");
  WriteBytes(P(file), "x\r\n");
  TForm1& form = Start({file});
  const std::string other = InSources("noext.cpp");
  // Typed without an extension while a .cpp file is open, so the new name takes .cpp.
  ui_.fileAnswers.push_back(QString::fromStdString(InSources("noext")));
  form.SpeedButton3Click();
  EXPECT_EQ(AppState.CurrentFile, other) << "the checked kind's extension is added";
  EXPECT_EQ(AppState.FileExt, ".cpp");
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(other)) << "the caption names the new file";
  EXPECT_TRUE(BytesEqual("x\r\n", ReadBytes(P(other))));
}

TEST_F(FilesTest, FailedSaveReachesTheErrorReportAndKeepsTheText) {
  // The folder is never created, so the file can't be created either and the save has to fail.
  const std::string file = InSources("no such folder/keep.cpp");
  TForm1& form = Start({file});
  form.SynEdit1->SetWholeText("new");
  form.Action(QStringLiteral("MenuItem21"))->trigger();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("Не удалось создать файл")));
  // The text must stay marked as modified, or it would pass for saved and closing would no longer
  // ask about it.
  EXPECT_TRUE(form.SynEdit1->isModified());
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"new"});
}

TEST_F(FilesTest, ClosingWithUnsavedTextAsks) {
  const std::string file = InSources("c.cpp");
  WriteBytes(P(file), "a\r\n");
  struct Case {
    SaveQuestionChoice answer;
    bool closes;
    const char* onDisk;
  } cases[] = {{SaveQuestionChoice::Cancel, false, "a\r\n"},
               {SaveQuestionChoice::Discard, true, "a\r\n"},
               {SaveQuestionChoice::Save, true, "b\r\n"}};
  for (const Case& c : cases) {
    // Each case starts from "a" on disk, so that only the Save answer can turn it into "b".
    WriteBytes(P(file), "a\r\n");
    TForm1& form = Start({file});
    form.show();
    form.SynEdit1->SetWholeText("b");
    ui_.saveAnswer = c.answer;
    // The counter runs on over the cases; each close must add exactly one question.
    const int asked = ui_.saveQuestions;
    form.Action(QStringLiteral("MenuItem23"))->trigger();
    EXPECT_EQ(ui_.saveQuestions, asked + 1);
    // Only Cancel keeps the window open; the other two answers let it close.
    EXPECT_EQ(form.isVisible(), !c.closes);
    EXPECT_TRUE(BytesEqual(c.onDisk, ReadBytes(P(file))));
  }
}

TEST_F(FilesTest, ClosingWithNothingUnsavedDoesNotAsk) {
  TForm1& form = Start();
  form.show();
  // The new form's text hasn't been edited, so the window closes at once.
  form.MenuItem23Click();
  EXPECT_EQ(ui_.saveQuestions, 0);
  EXPECT_FALSE(form.isVisible());
}

// A name typed without an extension gets the checked kind's, whatever dialog ran; a name with one
// stays as typed.
TEST_F(FilesTest, SaveDialogsAddTheExtensionOfTheCheckedKind) {
  struct Case {
    const char* what;
    int kind;  // 1 = С, 2 = С++, 3 = .h
    bool saveAs;
    const char* typed;
    // The name as the dialog returns it; the next field is the name that must reach the disk. The
    // two are equal only when the typed name already has an extension.
    const char* saved;
    // The suffix offered to the dialog follows the checked kind and not the typed name: notes.txt
    // is still offered cpp.
    const char* suffix;
  } const cases[] = {
      {"C++, save as", 2, true, "prog", "prog.cpp", "cpp"},
      {"C, save as", 1, true, "prog", "prog.c", "c"},
      {"header, save", 3, false, "defs", "defs.h", "h"},
      {"C++, save", 2, false, "задача 1", "задача 1.cpp", "cpp"},
      {"another extension stays", 2, true, "notes.txt", "notes.txt", "cpp"},
      {"dot in a folder name only", 1, true, "dir.v2/prog", "dir.v2/prog.c", "c"},
      {"a leading dot is no extension", 2, true, ".prog", ".prog.cpp", "cpp"},
  };
  // Saving into dir.v2 needs the folder to be there. The dot in its name must not count as an
  // extension, so "dir.v2/prog" becomes "dir.v2/prog.c".
  std::filesystem::create_directories(P(InSources("dir.v2")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Start();
    (c.kind == 1   ? form.RadioButton1
     : c.kind == 2 ? form.RadioButton2
                   : form.RadioButton3)
        ->setChecked(true);
    form.SynEdit1->SetWholeText("int a;");
    // The scripted dialog returns the name exactly as typed and adds no suffix, so the extension
    // has to come from the window's own code.
    ui_.fileAnswers.push_back(QString::fromStdString(InSources(c.typed)));
    if (c.saveAs) {
      form.SpeedButton3Click();
    } else {
      form.SpeedButton4Click();
    }
    EXPECT_EQ(ui_.saveRequests.back().defaultSuffix, QString::fromUtf8(c.suffix));
    EXPECT_EQ(AppState.CurrentFile, InSources(c.saved));
    EXPECT_TRUE(BytesEqual("int a;\r\n", ReadBytes(P(InSources(c.saved)))));
    // When an extension was added, no file may be left under the bare typed name.
    if (std::string(c.typed) != c.saved) {
      EXPECT_FALSE(std::filesystem::exists(P(InSources(c.typed))));
    }
    // None of the final names exists beforehand, so adding the extension gives no reason to ask.
    EXPECT_TRUE(ui_.overwriteQuestions.empty());
  }
}

// The overwrite question the dialog asked was about the typed name: the final one is asked about.
TEST_F(FilesTest, AddingTheExtensionAsksBeforeReplacingThatFile) {
  const std::string existing = InSources("prog.cpp");
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    WriteBytes(P(existing), "old\r\n");
    TForm1& form = Start();
    form.SynEdit1->SetWholeText("new");
    // Cleared so that the first entry below belongs to this pass and not to the one before.
    ui_.overwriteQuestions.clear();
    ui_.overwriteAnswer = replace;
    ui_.fileAnswers.push_back(QString::fromStdString(InSources("prog")));
    form.SpeedButton3Click();
    ASSERT_EQ(ui_.overwriteQuestions.size(), 1u);
    // The question names prog.cpp, the file that would be lost, and not the typed "prog".
    EXPECT_EQ(ui_.overwriteQuestions[0].toStdString(), existing);
    EXPECT_TRUE(BytesEqual(replace ? "new\r\n" : "old\r\n", ReadBytes(P(existing))));
    // Refusing leaves the text without a name, as if the dialog had been cancelled, and the old
    // file intact.
    EXPECT_EQ(AppState.CurrentFile, replace ? existing : "");
    EXPECT_FALSE(std::filesystem::exists(P(InSources("prog"))));
  }
}

}  // namespace
