// The keyword-list window: loading, adding, searching, deleting, sorting, saving and leaving.
#include "forms/windows/unit4.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QtTest/QTest>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/app_state.h"
#include "app/config_files.h"
#include "tests/support/fake_editor.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

using Entries = std::vector<std::string>;

// Drives the keyword window against a real key_ccpp.ini in the program folder and a fake editor
// that records the completion list. Becoming active loads the file into the list, the buttons edit
// that list in memory, Button2 writes it out, and Button5 reads the file again for completion and
// closes the window. Edits therefore last only if they are saved before the window is left or
// activated anew. The form and editor are shared by all steps of a test, so the looping tests set
// the file and the activation up again for each case.
class KeywordWindowTest : public WindowTest {
 protected:
  void WriteKeywords(std::string_view bytes) const { WriteProgramFile("key_ccpp.ini", bytes); }

  // Leaving the window and coming back to it.
  void SwitchAwayAndBack() {
    // The form must lose activation first, for it reloads the file when it becomes active again.
    Deactivate(form, mainWindow);
    Activate(form);
  }

  // setText emits textChanged, so this also runs the window's search and may move the selection in
  // the list.
  void Type(const QString& text) { form.Edit1->setText(text); }

  testsupport::FakeEditor editor;  // completion holds its designed single empty entry
  TForm4 form{editor, &mainWindow};
};

TEST_F(KeywordWindowTest, LoadedEntriesAreSavedBackInTheFormTheyCameIn) {
  struct Case {
    const char* name;
    std::string file;
    Entries entries;
    const char* expectedFile;  // in tests/data/windows
  };
  // A lone "\n", "\r\n" and a lone "\r" each end a line. In the first file "\r\n" ends Bool and
  // the "\r" after it ends an empty line, which gives int, Bool, "" and auto. A byte-order mark is
  // not part of the first entry, yet it has to be there again after saving.
  const Case cases[] = {
      {"no byte-order mark, mixed line ends", "int\nBool\r\n\rauto", {"int", "Bool", "", "auto"},
       "keywords_saved.ini"},
      {"byte-order mark", "\xEF\xBB\xBF\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\nfor\n",
       {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "for"}, "keywords_saved_bom.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteKeywords(c.file);
    // From the second case on the form is still active from the case before, and without this step
    // the new file would not be loaded.
    Deactivate(form, mainWindow);
    Activate(form);
    EXPECT_EQ(form.Entries(), c.entries);

    form.Button2->click();
    EXPECT_TRUE(ui.errorReports.isEmpty());
    EXPECT_TRUE(form.isVisible()) << "saving keeps the window open";
    EXPECT_EQ(editor.completion, Entries{""}) << "saving leaves completion alone";
    const std::string expected =
        testsupport::ReadBytes(testsupport::DataDir() / "windows" / c.expectedFile);
    EXPECT_TRUE(testsupport::BytesEqual(expected, ReadProgramFile("key_ccpp.ini")));
  }
}

TEST_F(KeywordWindowTest, WithoutAFileTheListIsKeptAndSavingCreatesIt) {
  Activate(form);
  EXPECT_EQ(form.Entries(), Entries{});
  Type(QStringLiteral("while"));
  form.Button3->click();
  // An empty box is no obstacle to adding: the two clicks that follow append two empty entries,
  // and the second "while" is kept beside the first.
  Type(QString());
  form.Button3->click();
  form.Button3->click();
  Type(QStringLiteral("while"));
  form.Button3->click();
  SwitchAwayAndBack();  // no file to reload from
  EXPECT_EQ(form.Entries(), (Entries{"while", "", "", "while"}));
  EXPECT_TRUE(ui.errorReports.isEmpty());

  // Row 1 is the first of the two empty entries. Deleting it leaves while, "" and while, which
  // Button2 saves and Button5 then reads back for completion.
  form.ListBox1->setCurrentRow(1);
  form.Button4->click();
  form.Button2->click();
  const std::string expected =
      testsupport::ReadBytes(testsupport::DataDir() / "windows" / "keywords_created.ini");
  EXPECT_TRUE(testsupport::BytesEqual(expected, ReadProgramFile("key_ccpp.ini")));

  form.Button5->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(editor.completion, (Entries{"while", "", "while"}));
}

TEST_F(KeywordWindowTest, AddKeepsTheTextAndTheSelection) {
  WriteKeywords("for\n");
  Activate(form);
  form.ListBox1->setCurrentRow(0);
  // The blanks around the word, the empty text and the repeated word are all taken as they stand;
  // nothing is trimmed or merged.
  for (const QString& text : {QStringLiteral(" while "), QString(), QStringLiteral(" while ")}) {
    form.Edit1->blockSignals(true);  // typing would move the selection
    form.Edit1->setText(text);
    form.Edit1->blockSignals(false);
    form.Button3->click();
  }
  EXPECT_EQ(form.Entries(), (Entries{"for", " while ", "", " while "}));
  EXPECT_EQ(form.ItemIndex(), 0);
}

TEST_F(KeywordWindowTest, SearchSelectsTheFirstWholeEntryIgnoringCase) {
  WriteKeywords("for\nFor\n\nwhile\n\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\n");  // for For "" while Ёлка
  Activate(form);
  struct Case {
    QString text;
    int expectedIndex;
  };
  // "FOR" fits rows 0 and 1, and the first one wins. Empty text finds the empty entry at row 2,
  // while "wh" is only a beginning and "while " has a blank too many, so both give -1. Case is
  // ignored for Cyrillic as well, but "е" and "ё" stay different letters.
  const Case cases[] = {
      {QStringLiteral("FOR"), 0},     {QStringLiteral("for"), 0},
      {QString(), 2},                 {QStringLiteral("wh"), -1},
      {QStringLiteral("WHILE"), 3},   {QStringLiteral("while "), -1},
      {QStringLiteral("ёЛКА"), 4},    {QStringLiteral("ЁЛКА"), 4},
      {QStringLiteral("елка"), -1},   {QStringLiteral("x"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Type(c.text);
    EXPECT_EQ(form.ItemIndex(), c.expectedIndex) << "while typing";
    // No case expects row 1, so the button has to move the selection itself, even if only to clear
    // it.
    form.ListBox1->setCurrentRow(1);
    form.Button6->click();
    EXPECT_EQ(form.ItemIndex(), c.expectedIndex) << "on \"Поиск\"";
  }

  // Typing selects only once the whole word stands in the box.
  Type(QString("x"));
  // Clearing the box selects the empty entry at row 2, so the -1 after "whil" shows that typing
  // drops a selection that no longer fits.
  form.Edit1->clear();
  QTest::keyClicks(form.Edit1, QStringLiteral("whil"));
  EXPECT_EQ(form.ItemIndex(), -1);
  QTest::keyClicks(form.Edit1, QStringLiteral("e"));
  EXPECT_EQ(form.ItemIndex(), 3);
}

TEST_F(KeywordWindowTest, DeleteRemovesOnlyTheSelectedEntry) {
  WriteKeywords("a\nb\nc\n");
  Activate(form);
  form.Button4->click();
  EXPECT_EQ(form.Entries(), (Entries{"a", "b", "c"})) << "nothing selected";
  form.ListBox1->setCurrentRow(1);
  form.Button4->click();
  EXPECT_EQ(form.Entries(), (Entries{"a", "c"}));
  // The selection is cleared and does not pass to a neighbour, so a second click on delete removes
  // nothing.
  EXPECT_EQ(form.ItemIndex(), -1);
  form.Button4->click();
  EXPECT_EQ(form.Entries(), (Entries{"a", "c"}));
}

TEST_F(KeywordWindowTest, SortingIgnoresCaseAndStaysOn) {
  WriteKeywords("int\nBool\nauto\n");
  Activate(form);
  form.Button1->click();
  EXPECT_EQ(form.Entries(), (Entries{"auto", "Bool", "int"}));
  Type(QStringLiteral("char"));
  form.Button3->click();
  // The new word is put in its sorted place at once. Comparing bytes would have placed "Bool"
  // before "auto".
  EXPECT_EQ(form.Entries(), (Entries{"auto", "Bool", "char", "int"}));

  form.Button2->click();
  EXPECT_EQ(ReadProgramFile("key_ccpp.ini"), "auto\r\nBool\r\nchar\r\nint\r\n");

  // A reload keeps the order; so does a later addition.
  WriteKeywords("zeta\n\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0\nAlpha\n\xD0\x90\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0\n");
  SwitchAwayAndBack();
  EXPECT_EQ(form.Entries(), (Entries{"Alpha", "zeta", "\xD0\x90\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0",
                                     "\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0"}));  // Альфа, бета
  Type(QStringLiteral("BETA"));
  form.Button3->click();
  // With sorting still on, "BETA" lands between "Alpha" and "zeta" instead of at the end.
  EXPECT_EQ(form.Entries()[1], "BETA");
}

TEST_F(KeywordWindowTest, LeavingHandsTheSavedFileToCompletion) {
  struct Case {
    const char* name;
    bool save;
    bool leaveWithExit;  // false: the title bar's close button
    Entries completion;
    Entries nextShowing;
  };
  // Button5 hands over what the file holds, so an unsaved "while" reaches neither completion nor
  // the next showing. The title bar's button leaves completion as it was, here one empty entry,
  // even though the saved file already has both words.
  const Case cases[] = {
      {"exit without saving", false, true, {"for"}, {"for"}},
      {"save, then exit", true, true, {"for", "while"}, {"for", "while"}},
      {"save, then close", true, false, {""}, {"for", "while"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteKeywords("for\n");
    // The case before may have filled completion; starting from the single empty entry shows
    // whether this way of leaving touched it.
    editor.completion = {""};
    Activate(form);
    Type(QStringLiteral("while"));
    form.Button3->click();
    if (c.save) form.Button2->click();
    if (c.leaveWithExit) {
      form.Button5->click();
    } else {
      form.close();
    }
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(editor.completion, c.completion);
    Activate(form);
    EXPECT_EQ(form.Entries(), c.nextShowing);
    // Closed again so that the next case begins with a new activation, which loads its freshly
    // written file.
    form.close();
  }
  EXPECT_TRUE(ui.errorReports.isEmpty());
}

TEST_F(KeywordWindowTest, SwitchingAwayAndBackReloadsTheFile) {
  WriteKeywords("for\n");
  Activate(form);
  Type(QStringLiteral("while"));
  form.Button3->click();
  SwitchAwayAndBack();
  // The unsaved "while" is gone, since a new activation replaces the list with the file's content.
  EXPECT_EQ(form.Entries(), Entries{"for"});
}

TEST_F(KeywordWindowTest, FailedSaveReportsAndKeepsTheEdits) {
  struct Case {
    const char* name;
    bool (*prepare)(KeywordWindowTest&);  // false: this system cannot set the case up
  };
  const Case cases[] = {
      {"read-only program folder", [](KeywordWindowTest& t) { return t.MakeProgramFolderReadOnly(); }},
      {"key_ccpp.ini is a folder",
       [](KeywordWindowTest& t) {
         // The file has to go first, because a directory cannot be created under a name that is
         // taken by a file.
         std::filesystem::remove(t.ProgramFile("key_ccpp.ini"));
         return std::filesystem::create_directory(t.ProgramFile("key_ccpp.ini"));
       }},
  };
  ui.reportTakesActivation = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.errorReports.clear();
    WriteKeywords("for\n");
    editor.completion = {"for"};
    SwitchAwayAndBack();
    Type(QStringLiteral("while"));
    form.Button3->click();
    // The obstacle is set up only after the file was loaded and edited, so the save is the one
    // step that fails.
    if (!c.prepare(*this)) {
      std::cout << "[ SKIPPED  ] " << c.name << ": writes are not refused here\n";
      continue;
    }
    form.Button2->click();
    ASSERT_EQ(ui.errorReports.size(), 1);
    EXPECT_TRUE(ui.errorReports[0].startsWith(QStringLiteral("Не удалось создать файл")))
        << ui.errorReports[0].toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(editor.completion, Entries{"for"});

    // Coming back from the report is no new activation: the edits survive it,
    // though a readable file is there again.
    RestoreProgramFolder();
    // This may be a file or, in the second case, a folder, and remove_all clears either. The
    // program folder must be writable again by now, or neither this nor the next write would work.
    std::filesystem::remove_all(ProgramFile("key_ccpp.ini"));
    WriteKeywords("for\n");
    Activate(form);
    EXPECT_EQ(form.Entries(), (Entries{"for", "while"}));
    SwitchAwayAndBack();
    EXPECT_EQ(form.Entries(), Entries{"for"}) << "a later activation reloads as usual";
  }
}

TEST_F(KeywordWindowTest, UnreadableFileReportsOnceAndKeepsTheLists) {
  WriteKeywords("for\n");
  Activate(form);
  // A known value, so that the check after the failed exit can tell that completion was not
  // replaced.
  editor.completion = {"for"};
  Type(QStringLiteral("while"));
  form.Button3->click();
  if (!MakeUnreadable(ProgramFile("key_ccpp.ini"))) {
    GTEST_SKIP() << "an unreadable file cannot be made here";
  }
  ui.reportTakesActivation = true;
  // The reload fails here. The list must keep "while", which the file never held, so it is seen to
  // be the old list and not a fresh reading.
  SwitchAwayAndBack();
  ASSERT_EQ(ui.errorReports.size(), 1);
  EXPECT_TRUE(ui.errorReports[0].startsWith(QStringLiteral("Не удалось открыть файл")))
      << ui.errorReports[0].toStdString();
  Activate(form);  // back from the report: no second report
  EXPECT_EQ(ui.errorReports.size(), 1);
  EXPECT_EQ(form.Entries(), (Entries{"for", "while"}));

  // Leaving reads the file once more for completion, and that brings the second report.
  form.Button5->click();
  EXPECT_EQ(ui.errorReports.size(), 2);
  EXPECT_FALSE(form.isVisible()) << "the failed reload is reported once and the window closes";
  EXPECT_EQ(editor.completion, Entries{"for"});
}

TEST_F(KeywordWindowTest, DesignedLayout) {
  Activate(form);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Список ключевых слов"));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), QSize(681, 564));
  EXPECT_EQ(form.maximumSize(), QSize(681, 564));
  EXPECT_EQ(form.font().pixelSize(), 15);
  EXPECT_EQ(form.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(form.ListBox1->isSortingEnabled());
  EXPECT_EQ(form.Panel1->width(), 467);
  EXPECT_EQ(form.Splitter1->handleWidth(), 5);

  struct Control {
    const char* name;
    QString text;
    QRect place;
  };
  const Control controls[] = {
      {"Edit1", QString(), QRect(8, 8, 192, 26)},
      {"Button3", QStringLiteral("Добавить"), QRect(96, 40, 104, 33)},
      {"Button6", QStringLiteral("Поиск"), QRect(96, 80, 104, 32)},
      {"Button4", QStringLiteral("Удалить"), QRect(96, 120, 104, 32)},
      {"Button1", QStringLiteral("Сортировка"), QRect(96, 160, 104, 33)},
      {"Button2", QStringLiteral("Сохранить"), QRect(96, 200, 104, 32)},
      {"Button5", QStringLiteral("Выход"), QRect(96, 240, 104, 33)},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    // Searching below Panel2 checks the object name and the panel together; the geometry is
    // relative to the control's parent.
    const auto* w = form.Panel2->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), c.place);
    // Edit1 is no push button, so its text in the table is not compared.
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
      EXPECT_EQ(button->text(), c.text);
    }
  }
}

}  // namespace
}  // namespace windowtests
