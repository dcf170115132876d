// Recent files, dropped files, the question before text replaces unsaved edits and files changed
// elsewhere.
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>
#include <chrono>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/services/recent_files.h"
#include "forms/main_window/unit1.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Checks how the main window opens, lists, rereads and saves files when the user's edits or
// another program's changes are at stake. The tests put files on disk, start a window on them, run
// its commands and compare the editor, the bytes on disk and the questions recorded in ui_.
// Answers are set in ui_ before the command that needs them. The helpers here imitate what comes
// from outside: another program's write, a window activation, a drag and the opening of the recent
// files menu.
class FileAidsTest : public testsupport::MainWindowTest {
 protected:
  std::filesystem::path P(const std::string& utf8) { return std::filesystem::u8path(utf8); }
  QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
  std::string MakeFile(const std::string& name, const std::string& bytes) {
    const std::string file = InSources(name);
    WriteBytes(P(file), bytes);
    return file;
  }
  // Another program writes the file: new content and a time stamp of its own.
  void Rewrite(const std::string& file, const std::string& bytes) {
    WriteBytes(P(file), bytes);
    // The counter is shared by the tests of one run and moves each stamp further ahead of the
    // clock: 11 seconds for the first rewrite, 12 for the second. Two rewrites close together, or
    // with content of equal length, therefore still differ in time.
    static int step = 0;
    std::filesystem::last_write_time(
        P(file), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10 + ++step));
  }
  // Sends the activation straight to the form, so the check doesn't depend on the desktop giving
  // it focus, then lets queued work finish before the caller looks at the result.
  void Activate(TForm1& form) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    QApplication::processEvents();
  }
  // The mime data is a local. That works because sendEvent delivers both events before it returns,
  // so nothing needs the data afterwards.
  void Drop(QWidget* on, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(file))});
    // As a real drag: the drop goes to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &drop);
    QApplication::processEvents();
  }
  // Emits the signal Qt sends just before a menu opens, so that a list filled at that moment is
  // current. Fetch the actions again after the list changes instead of keeping old pointers.
  QList<QAction*> RecentActions(TForm1& form) {
    emit form.RecentMenu->aboutToShow();
    return form.RecentMenu->actions();
  }
};

TEST_F(FileAidsTest, EveryCommandThatReplacesTheTextAsksAboutUnsavedEdits) {
  const std::string other = MakeFile("other.cpp", "other\r\n");
  const struct {
    const char* name;
    std::function<void(TForm1&)> run;
    // The lines expected once the edits are discarded. Empty means the exact text isn't compared,
    // only that the edits are gone.
    std::vector<std::string> afterDiscard;
  } commands[] = {
      {"open",
       [&](TForm1& form) {
         // Each command runs twice, so this queues the same name twice. Whichever entry the dialog
         // takes, other.cpp is opened.
         ui_.fileAnswers.push_back(Q(other));
         form.Action(QStringLiteral("MenuItem20"))->trigger();
       },
       {"other"}},
      {"starter", [](TForm1& form) { form.SpeedButton10Click(); }, {}},
      {"dropped", [&](TForm1& form) { Drop(form.SynEdit1->viewport(), other); }, {"other"}},
      {"recent",
       [&](TForm1& form) {
         // Adding the name just before puts it first in the list, so front() is this file in both
         // runs.
         RecentFiles().Add(Q(other));
         RecentActions(form).front()->trigger();
       },
       {"other"}},
      {"reread_cp866", [](TForm1& form) { form.Button4Click(); }, {"first"}},
      {"reread_cp1251", [](TForm1& form) { form.Button1Click(); }, {"first"}},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    const std::string file = MakeFile("first.cpp", "first\r\n");
    TForm1& form = Start({file});
    form.SynEdit1->SetWholeText("edited");
    ui_.saveAnswer = SaveQuestionChoice::Cancel;
    // The requests add up over the cases, so the check compares with the count before the command
    // and not with zero.
    const std::size_t dialogs = ui_.openRequests.size();
    command.run(form);
    EXPECT_EQ(ui_.saveQuestions, 1);
    EXPECT_EQ(EditorLines(), std::vector<std::string>{"edited"}) << "cancelled: the edits stay";
    EXPECT_EQ(ui_.openRequests.size(), dialogs) << "no open dialog after cancelling";

    // The cancelled run left the edits in place, so the same command on the same form has to ask
    // again, which makes two questions.
    ui_.saveAnswer = SaveQuestionChoice::Discard;
    command.run(form);
    EXPECT_EQ(ui_.saveQuestions, 2);
    if (command.afterDiscard.empty()) {
      EXPECT_NE(EditorLines(), std::vector<std::string>{"edited"});
    } else {
      EXPECT_EQ(EditorLines(), command.afterDiscard);
    }
    // Discarding drops the edits only from the editor; the file they belonged to must keep its old
    // bytes.
    EXPECT_TRUE(BytesEqual("first\r\n", ReadBytes(P(file))));
    // The next case counts its questions from one again.
    ui_.saveQuestions = 0;
  }
}

TEST_F(FileAidsTest, AnsweringYesSavesBeforeOpeningAndNoEditsMeansNoQuestion) {
  const std::string file = MakeFile("a.cpp", "a\r\n");
  const std::string other = MakeFile("b.cpp", "b\r\n");
  TForm1& form = Start({file});
  // The text was just read from a.cpp and not touched, so switching to the other file asks
  // nothing.
  form.OpenNamedFile(Q(other));
  EXPECT_EQ(ui_.saveQuestions, 0);
  form.SynEdit1->SetWholeText("b2");
  ui_.saveAnswer = SaveQuestionChoice::Save;
  form.OpenNamedFile(Q(file));
  EXPECT_EQ(ui_.saveQuestions, 1);
  // The save goes to b.cpp, the file being left, and not to a.cpp, the one being opened. The line
  // end is added on saving: the editor held only "b2".
  EXPECT_TRUE(BytesEqual("b2\r\n", ReadBytes(P(other))));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"a"});
}

TEST_F(FileAidsTest, RecentFilesNewestFirstKeptAcrossARestartAndMissingOnesDropped) {
  // A name already in the list moves to the front and isn't repeated: b goes from second to first,
  // and three names remain.
  EXPECT_EQ(WithRecentName({"a", "b", "c"}, "b", 10), QStringList({"b", "a", "c"}));
  // With a limit of 3, adding "4" in front pushes out the oldest name, "3".
  EXPECT_EQ(WithRecentName({"1", "2", "3"}, "4", 3), QStringList({"4", "1", "2"}));

  const std::string a = MakeFile("a.cpp", "a\r\n");
  const std::string b = MakeFile("b.c", "b\r\n");
  const std::string c = InSources("c.cpp");
  TForm1& form = Start({a});
  // An empty list still shows one entry, but a disabled one, so a click on it can't open anything.
  ASSERT_EQ(RecentActions(form).size(), 1);
  EXPECT_FALSE(RecentActions(form).front()->isEnabled()) << "an empty list says so";
  QApplication::processEvents();  // the command-line file is listed once the window is up
  form.OpenNamedFile(Q(b));
  ui_.fileAnswers.push_back(Q(c));
  form.SpeedButton3Click();  // saved as c
  QApplication::processEvents();
  // Newest first: c was saved last, b opened before it and a came from the command line. The names
  // are compared in the form FullName gives, which is how the list holds them.
  const QStringList expected = {RecentFiles::FullName(Q(c)), RecentFiles::FullName(Q(b)),
                                RecentFiles::FullName(Q(a))};
  EXPECT_EQ(form.RecentFileNames(), expected);
  // Stored in the user's configuration folder, not beside the program.
  QDirIterator stored(QString::fromStdString(config_.path().string()), {"*.ini"}, QDir::Files,
                      QDirIterator::Subdirectories);
  EXPECT_TRUE(stored.hasNext());
  // Passes when the program folder is empty, or when it holds other files but not this one.
  EXPECT_TRUE(std::filesystem::is_empty(program_.path()) ||
              !std::filesystem::exists(program_.path() / "recent_files.ini"));

  // A second window, started without a file, stands in for the restart: its list has to match the
  // one the first window built up.
  TForm1& again = Start();
  EXPECT_EQ(again.RecentFileNames(), expected);
  QList<QAction*> actions = RecentActions(again);
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[1]->text(), expected[1]);
  actions[1]->trigger();
  EXPECT_EQ(AppState.CurrentFile, expected[1].toStdString());
  EXPECT_TRUE(again.RadioButton1->isChecked()) << "the kind follows the extension as on open";

  // The file vanishes while its name is still listed, so choosing it must give a message, keep the
  // current file and take the name off the list.
  std::filesystem::remove(P(a));
  RecentActions(again)[2]->trigger();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("не найден")));
  EXPECT_EQ(AppState.CurrentFile, expected[1].toStdString()) << "nothing else happens";
  // Only a is gone; c still stands before b, although b was just opened from the menu.
  EXPECT_EQ(again.RecentFileNames(), QStringList({expected[0], expected[1]}));

  // Twelve more names on top of the two left have to end at exactly kMaxFiles, with the last one
  // added, n11.c, in front. The files themselves are never created: adding a name doesn't require
  // one.
  for (int i = 0; i < 12; ++i) RecentFiles().Add(Q(InSources("n" + std::to_string(i) + ".c")));
  EXPECT_EQ(again.RecentFileNames().size(), RecentFiles::kMaxFiles);
  EXPECT_EQ(again.RecentFileNames().front(), RecentFiles::FullName(Q(InSources("n11.c"))));
}

TEST_F(FileAidsTest, DroppedFileOpensAsFromTheDialogAndTextIsLeftToTheEditor) {
  const std::string file = MakeFile("dropped.c", "int x;\r\n");
  TForm1& form = Start();
  // Dropped on the form itself here; the drag further down enters over the editor's viewport, so
  // both places are covered.
  Drop(&form, file);
  EXPECT_EQ(AppState.CurrentFile, file);
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.windowTitle(), Q(file));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"int x;"});

  QMimeData text;
  text.setText(QStringLiteral("int y;"));
  QDragEnterEvent enterText(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enterText);
  // The form refuses plain text, which leaves such a drag to the editor's own handling.
  EXPECT_FALSE(enterText.isAccepted()) << "text is not taken for a file";
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(Q(file))});
  QDragEnterEvent enterFile(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.SynEdit1->viewport(), &enterFile);
  EXPECT_TRUE(enterFile.isAccepted());
}

TEST_F(FileAidsTest, FileChangedElsewhereIsOfferedForRereadingOnActivation) {
  const std::string file = MakeFile("w.cpp", "a\r\n");
  TForm1& form = Start({file});
  Activate(form);
  // Activation alone must not ask; this is the baseline for the counts that follow.
  EXPECT_TRUE(ui_.externalChangeQuestions.empty()) << "nothing changed";

  Rewrite(file, "b\r\n");
  ui_.externalChangeAnswer = ExternalChangeChoice::Reload;
  Activate(form);
  ASSERT_EQ(ui_.externalChangeQuestions.size(), 1u);
  EXPECT_TRUE(ui_.externalChangeQuestions[0].startsWith(
      QStringLiteral("Файл изменён другой программой. Перечитать его?")));
  // The editor has no edits of its own yet, so the question must not warn of a loss. The same
  // question below, asked with edits present, must.
  EXPECT_FALSE(ui_.externalChangeQuestions[0].contains(QStringLiteral("потеряны")));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"b"});
  // Rereading also settles the change: a second activation with the same file on disk must stay
  // silent.
  Activate(form);
  EXPECT_EQ(ui_.externalChangeQuestions.size(), 1u) << "asked once per change";

  form.SynEdit1->SetWholeText("mine");
  Rewrite(file, "c\r\n");
  ui_.externalChangeAnswer = ExternalChangeChoice::Keep;
  Activate(form);
  ASSERT_EQ(ui_.externalChangeQuestions.size(), 2u);
  EXPECT_TRUE(ui_.externalChangeQuestions[1].contains(QStringLiteral("будут потеряны")));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"mine"});
  // Keep settles this change as well, so neither this activation nor the save after it may ask,
  // and the count stays at two.
  Activate(form);
  form.SpeedButton4Click();  // the user chose to keep the text: it is saved without a new question
  EXPECT_EQ(ui_.externalChangeQuestions.size(), 2u);
  EXPECT_TRUE(BytesEqual("mine\r\n", ReadBytes(P(file))));

  // Our own saves, also the one before a build, never ask.
  RecordProcesses();
  form.SynEdit1->SetWholeText("own");
  form.SpeedButton4Click();
  form.SpeedButton1Click();
  // Saving gives the file a new time stamp. If the window didn't take note of its own saves, this
  // activation would report them as another program's change.
  Activate(form);
  EXPECT_EQ(ui_.externalChangeQuestions.size(), 2u);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(FileAidsTest, SavingOverAFileChangedElsewhereAsksFirst) {
  const std::string file = MakeFile("s.cpp", "a\r\n");
  const struct {
    const char* name;
    ExternalChangeChoice answer;
    // What the file must hold after the command. Only overwriting puts "mine" there; cancelling
    // and rereading leave the other program's text.
    const char* onDisk;
    std::vector<std::string> editor;
  } cases[] = {
      {"cancel", ExternalChangeChoice::Cancel, "theirs\r\n", {"mine"}},
      {"overwrite", ExternalChangeChoice::Keep, "mine\r\n", {"mine"}},
      {"reread", ExternalChangeChoice::Reload, "theirs\r\n", {"theirs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The content is put back before the form starts, so that the rewrite below is a change the
    // form hasn't seen.
    WriteBytes(P(file), "a\r\n");
    TForm1& form = Start({file});
    form.SynEdit1->SetWholeText("mine");
    Rewrite(file, "theirs\r\n");
    ui_.externalChangeAnswer = c.answer;
    // Questions add up over the three cases, so each one checks for exactly one more than before.
    const std::size_t asked = ui_.externalChangeQuestions.size();
    form.Action(QStringLiteral("MenuItem21"))->trigger();
    ASSERT_EQ(ui_.externalChangeQuestions.size(), asked + 1);
    EXPECT_TRUE(BytesEqual(c.onDisk, ReadBytes(P(file))));
    EXPECT_EQ(EditorLines(), c.editor);
  }
  // A build saves too: cancelling the question builds nothing.
  TForm1& form = Start({file});
  RecordProcesses();
  form.SynEdit1->SetWholeText("mine");
  Rewrite(file, "theirs again\r\n");
  ui_.externalChangeAnswer = ExternalChangeChoice::Cancel;
  // Both commands save first, and each is answered with Cancel: the other program's text must
  // survive and no process may be recorded.
  form.SpeedButton1Click();
  form.SpeedButton8Click();
  EXPECT_TRUE(BytesEqual("theirs again\r\n", ReadBytes(P(file))));
  EXPECT_TRUE(processLog_.empty());
}

TEST_F(FileAidsTest, DeletedFileIsReportedOnceAndWrittenBackBySaving) {
  const std::string file = MakeFile("d.cpp", "a\r\n");
  TForm1& form = Start({file});
  form.SynEdit1->SetWholeText("keep me");
  // Removed while the editor holds unsaved text, which is then the only copy: the message must not
  // cost the user that text.
  std::filesystem::remove(P(file));
  Activate(form);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("удалён")));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"keep me"});
  // The missing file has been reported, so coming back to the window doesn't repeat the message.
  Activate(form);
  EXPECT_EQ(ui_.messages.size(), 1u);
  form.SpeedButton4Click();
  // With no file on disk there is no foreign content to replace, so saving writes the text back
  // without a question.
  EXPECT_TRUE(ui_.externalChangeQuestions.empty());
  EXPECT_TRUE(BytesEqual("keep me\r\n", ReadBytes(P(file))));
}

}  // namespace
