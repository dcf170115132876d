// Recovery copies through the real main window: written while unsaved, gone when saved, offered at
// start.
#include "app/recovery.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QRadioButton>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/services/command_runner.h"
#include "forms/services/recovery_keeper.h"
#include "forms/main_window/unit1.h"
#include "platform/files.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class RecoveryTest : public testsupport::MainWindowTest {
 protected:
  std::string Folder() const { return RecoveryKeeper::Folder().toStdString(); }

  std::vector<fs::path> Copies() const {
    std::vector<fs::path> found;
    if (!fs::exists(Folder())) return found;
    for (const auto& e : fs::directory_iterator(Folder())) {
      if (e.path().extension() == ".recovery") found.push_back(e.path());
    }
    return found;
  }

  // A copy as an editor that was killed leaves it.
  void LeaveCopy(const recovery::Copy& copy) {
    recovery::Store store(Folder());
    store.Write(copy);
  }

  std::int64_t Now() const { return QDateTime::currentSecsSinceEpoch(); }

  // Lets the deferred start-up work run, as the event loop does after showing the window.
  void RunEventLoop() { QApplication::processEvents(); }
};

TEST_F(RecoveryTest, CopyIsWrittenOnlyForUnsavedChangesAndGoesWhenSaved) {
  const std::string file = InSources("a.cpp");
  WriteBytes(fs::u8path(file), "int a;\r\n");
  TForm1& form = Start({file});
  RecoveryKeeper& keeper = *form.Recovery();
  keeper.WriteNow();
  keeper.WaitForWrite();
  EXPECT_TRUE(Copies().empty()) << "a freshly loaded text needs no copy";

  form.SynEdit1->SetWholeText("int b; // мой код");
  keeper.WriteNow();
  keeper.WaitForWrite();
  ASSERT_EQ(Copies().size(), 1u);
  const std::optional<recovery::Copy> copy = recovery::Parse(ReadBytes(Copies()[0]));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->fileName, file);
  EXPECT_EQ(copy->text, "int b; // мой код\r\n");
  EXPECT_LE(std::abs(copy->savedAt - Now()), 5);
  EXPECT_TRUE(BytesEqual("int a;\r\n", ReadBytes(fs::u8path(file)))) << "the file is not touched";

  // Nothing changed since: no write.
  fs::remove(Copies()[0]);
  keeper.WriteNow();
  keeper.WaitForWrite();
  EXPECT_TRUE(Copies().empty());

  form.SynEdit1->SetWholeText("int c;");
  keeper.WriteNow();
  keeper.WaitForWrite();
  ASSERT_EQ(Copies().size(), 1u);
  form.Action(QStringLiteral("MenuItem21"))->trigger();  // save
  EXPECT_TRUE(Copies().empty()) << "saved: nothing left to recover";
}

// A folder that cannot take the copies is reported once for a run of failed writes, not at every
// pause in typing; the writes go on, and once one has worked a new failure is reported again.
TEST_F(RecoveryTest, CopiesThatCannotBeWrittenAreReportedOncePerRunOfFailures) {
  TForm1& form = Start();
  RecoveryKeeper& keeper = *form.Recovery();
  const auto block = [&] {
    fs::remove_all(Folder());
    fs::create_directories(fs::path(Folder()).parent_path());
    WriteBytes(fs::path(Folder()), "a file where the folder should be");
  };
  const auto edit = [&](const char* text) {
    form.SynEdit1->SetWholeText(text);
    RunGuarded(&form, [&] { keeper.WriteNow(); });
    keeper.WaitUntilWritten();
  };
  block();
  edit("a");  // fails in the background
  EXPECT_TRUE(ui_.errorReports.empty());
  edit("b");
  EXPECT_EQ(ui_.errorReports.size(), 1u);
  edit("c");
  edit("d");
  EXPECT_EQ(ui_.errorReports.size(), 1u) << "reported once while the writes keep failing";

  fs::remove(fs::path(Folder()));
  edit("e");  // takes the last failure quietly; this write works
  edit("f");
  ASSERT_EQ(Copies().size(), 1u);
  block();
  edit("g");
  edit("h");
  EXPECT_EQ(ui_.errorReports.size(), 2u) << "a new run of failures is reported again";
  fs::remove(fs::path(Folder()));
  keeper.Forget();
}

TEST_F(RecoveryTest, ClosingKeepsTheCopyOnlyWhenTheClosingIsCancelled) {
  struct Case {
    SaveQuestionChoice answer;
    std::size_t copiesAfter;
  } const cases[] = {{SaveQuestionChoice::Cancel, 1}, {SaveQuestionChoice::Discard, 0}};
  for (const Case& c : cases) {
    TForm1& form = Start();
    form.show();
    form.SynEdit1->SetWholeText("unsaved");
    form.Recovery()->WriteNow();
    form.Recovery()->WaitForWrite();
    ASSERT_EQ(Copies().size(), 1u);
    ui_.saveAnswer = c.answer;
    form.Action(QStringLiteral("MenuItem23"))->trigger();
    EXPECT_EQ(Copies().size(), c.copiesAfter);
    form.Recovery()->Forget();
  }
}

TEST_F(RecoveryTest, StartOffersEachCopyOnceAndRestoresAsUnsavedEdits) {
  const std::string file = InSources("prog.c");
  WriteBytes(fs::u8path(file), "old\r\n");
  const std::int64_t fileTime = platform::ProbeFile(file).modified;
  LeaveCopy({file, fileTime + 60, "new work\r\n"});
  LeaveCopy({InSources("gone.cpp"), fileTime + 61, "other work\r\n"});
  LeaveCopy({file, fileTime - 60, "saved since"});  // older than the file: not offered

  ui_.recoveryAnswers = {RecoveryChoice::Restore, RecoveryChoice::Later};
  TForm1& form = Start();
  EXPECT_TRUE(ui_.recoveryOffers.empty()) << "start-up does not wait for the offer";
  RunEventLoop();
  ASSERT_EQ(ui_.recoveryOffers.size(), 2u);
  const QString when =
      QDateTime::fromSecsSinceEpoch(fileTime + 60).toString(QStringLiteral("dd.MM HH:mm"));
  EXPECT_EQ(ui_.recoveryOffers[0],
            QStringLiteral("Найдена несохранённая работа от %1 для файла «%2». Восстановить?")
                .arg(when, QString::fromStdString(file)));

  EXPECT_EQ(EditorLines(), std::vector<std::string>{"new work"});
  EXPECT_TRUE(form.SynEdit1->isModified());
  EXPECT_EQ(AppState.CurrentFile, file);
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(file));
  EXPECT_TRUE(BytesEqual("old\r\n", ReadBytes(fs::u8path(file)))) << "restoring writes no file";
  // The restored copy became this editor's own; the one left for later stays.
  EXPECT_EQ(Copies().size(), 2u);

  // The next start offers only what was left for later.
  ui_.recoveryOffers.clear();
  ui_.recoveryAnswers = {RecoveryChoice::Delete};
  form.Recovery()->Forget();
  Start();
  RunEventLoop();
  ASSERT_EQ(ui_.recoveryOffers.size(), 1u);
  EXPECT_TRUE(ui_.recoveryOffers[0].contains(QStringLiteral("gone.cpp")));
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(form_->SynEdit1->LineCount(), 0u) << "deleting restores nothing";
}

TEST_F(RecoveryTest, SecondRestoreGoesToAnotherEditor) {
  LeaveCopy({"", Now() - 10, "first"});
  LeaveCopy({"", Now() - 5, "second"});
  ui_.recoveryAnswers = {RecoveryChoice::Restore, RecoveryChoice::Restore};
  TForm1& form = Start();
  std::vector<QString> started;
  form.Recovery()->startAnotherEditor = [&](const QString& path) { started.push_back(path); };
  RunEventLoop();
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"first"});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(recovery::Parse(ReadBytes(started[0].toStdString()))->text, "second");
  form.Recovery()->Forget();
}

}  // namespace
