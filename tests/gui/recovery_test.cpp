// Recovery copies through the real main window: written while unsaved, gone when saved, listed at
// start and from the menu, restored into what they belong to, never deleted unasked.
#include "app/recovery.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QRadioButton>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/command_runner.h"
#include "forms/services/recovery_keeper.h"
#include "platform/files.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

const QString kDesignedCaption = QStringLiteral("Brenholt");
const QString kChanged = QStringLiteral("файл с тех пор изменён");

class RecoveryTest : public testsupport::MainWindowTest {
 protected:
  std::string Folder() const { return RecoveryKeeper::Folder().toStdString(); }

  std::vector<fs::path> FilesEndingWith(const std::string& suffix) const {
    std::vector<fs::path> found;
    if (!fs::exists(Folder())) return found;
    for (const auto& e : fs::directory_iterator(Folder())) {
      if (e.path().filename().string().ends_with(suffix)) found.push_back(e.path());
    }
    return found;
  }
  std::vector<fs::path> Copies() const { return FilesEndingWith(".recovery"); }
  std::vector<fs::path> Locks() const { return FilesEndingWith(".lock"); }

  // A copy as an editor that was killed leaves it.
  void LeaveCopy(const recovery::Copy& copy) {
    recovery::Store store(Folder());
    store.Write(copy);
  }
  static recovery::Copy CopyOf(std::string file, std::int64_t time, std::string text,
                               std::string kind = ".cpp",
                               std::optional<recovery::DiskState> base = {}) {
    recovery::Copy copy;
    copy.fileName = std::move(file);
    copy.savedAt = time;
    copy.text = std::move(text);
    copy.kind = std::move(kind);
    copy.base = base;
    return copy;
  }
  // What an editor that read `bytes` from `file` records.
  static recovery::DiskState BaseOf(const std::string& file, const std::string& bytes) {
    return recovery::DiskStateOf(file, recovery::FingerprintOf(bytes));
  }

  std::int64_t Now() const { return QDateTime::currentSecsSinceEpoch(); }

  // Lets the deferred start-up work run, as the event loop does after showing the window.
  void RunEventLoop() { QApplication::processEvents(); }

  // Types into the window and lets the keeper write its copy.
  void TypeAndKeep(TForm1& form, const std::string& text) {
    form.SynEdit1->SetWholeText(text);
    form.Recovery()->WriteNow();
    ASSERT_TRUE(form.Recovery()->WaitForWrite());
  }

  // The editor windows the keeper would start, recorded instead.
  std::vector<QString> started_;
  void RecordStartedEditors(TForm1& form) {
    form.Recovery()->startAnotherEditor = [this](const QString& path) { started_.push_back(path); };
  }
};

TEST_F(RecoveryTest, CopyIsWrittenOnlyForUnsavedChangesAndGoesWhenSaved) {
  const std::string file = InSources("a.c");
  WriteBytes(fs::u8path(file), "int a;\n");
  TForm1& form = Start({file});
  RecoveryKeeper& keeper = *form.Recovery();
  keeper.WriteNow();
  keeper.WaitForWrite();
  EXPECT_TRUE(Copies().empty()) << "a freshly loaded text needs no copy";

  form.SynEdit1->SetWholeText("int b; // мой код");
  keeper.WriteNow();
  keeper.WaitForWrite();
  ASSERT_EQ(Copies().size(), 1u);
  std::optional<recovery::Copy> copy = recovery::Parse(ReadBytes(Copies()[0]));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->fileName, file);
  EXPECT_EQ(copy->text, "int b; // мой код\r\n");
  EXPECT_EQ(copy->kind, ".c");
  EXPECT_EQ(copy->base, BaseOf(file, "int a;\n")) << "what the text was read from, byte for byte";
  EXPECT_LE(std::abs(copy->savedAt - Now()), 5);
  EXPECT_TRUE(BytesEqual("int a;\n", ReadBytes(fs::u8path(file)))) << "the file is not touched";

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

  // After a save the copies know the file as written.
  TypeAndKeep(form, "int d;");
  copy = recovery::Parse(ReadBytes(Copies()[0]));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->base, BaseOf(file, "int c;\r\n"));
  keeper.Forget();
}

// A folder that cannot take the copies is told once in the status bar, in Russian, for a run of
// failed writes, never with the general error report; the writes go on, and once one has worked
// a new failure is told again.
TEST_F(RecoveryTest, CopiesThatCannotBeWrittenAreToldOncePerRunOfFailures) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> block;
    std::function<void(const std::string& folder)> unblock;
  };
  const bool root = ::geteuid() == 0;
  const auto fileInPlace = [](const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(fs::path(folder).parent_path());
    WriteBytes(fs::path(folder), "a file where the folder should be");
  };
  const auto removeFile = [](const std::string& folder) { fs::remove(fs::path(folder)); };
  struct rlimit savedLimit {};
  ::getrlimit(RLIMIT_FSIZE, &savedLimit);
  const Case cases[] = {
      {"a file in the folder's place", fileInPlace, removeFile},
      // Modes do not bind root: scripts/test-unprivileged.sh runs this again as an ordinary
      // user; as root the folder is blocked the way that binds everyone.
      {"read-only folder",
       [&](const std::string& folder) {
         if (root) return fileInPlace(folder);
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       },
       [&](const std::string& folder) {
         if (root) return removeFile(folder);
         fs::permissions(folder, fs::perms::owner_all);
       }},
      // A full disk: no file of this process may grow past a few bytes (root included).
      {"full disk",
       [&](const std::string&) {
         ::signal(SIGXFSZ, SIG_IGN);
         struct rlimit tiny = savedLimit;
         tiny.rlim_cur = 16;
         ::setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [&](const std::string&) { ::setrlimit(RLIMIT_FSIZE, &savedLimit); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Start();
    RecoveryKeeper& keeper = *form.Recovery();
    std::vector<QString> told;
    const auto edit = [&](const std::string& text) {
      form.StatusText->clear();
      form.SynEdit1->SetWholeText(text);
      RunGuarded(&form, [&] { keeper.WriteNow(); });
      keeper.WaitForWrite();
      RunEventLoop();
      if (!form.StatusBarText().isEmpty()) told.push_back(form.StatusBarText());
    };
    const std::string longText(200, 'x');
    c.block(Folder());
    edit(longText + "a");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], RecoveryKeeper::WriteFailedText());
    EXPECT_TRUE(told[0].contains(QStringLiteral("Не удаётся записать резервную копию")));
    edit(longText + "b");
    edit(longText + "c");
    EXPECT_EQ(told.size(), 1u) << "told once while the writes keep failing";

    c.unblock(Folder());
    edit(longText + "d");
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(recovery::Parse(ReadBytes(Copies()[0]))->text, longText + "d\r\n");
    c.block(Folder());
    edit(longText + "e");
    edit(longText + "f");
    EXPECT_EQ(told.size(), 2u) << "a new run of failures is told again";
    c.unblock(Folder());
    EXPECT_TRUE(ui_.errorReports.empty()) << "never the general error report";
    keeper.Forget();
    fs::remove_all(Folder());
  }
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

// Each way a copy and its file can part, restored from the list at start: the text always lands
// in what it belongs to, with the caption, the kind and the name that match it, and no file is
// written.
TEST_F(RecoveryTest, RestoredCopyLandsInWhatItBelongsTo) {
  struct Case {
    const char* what;
    // Leaves the copy (and changes files); returns the command line of the next start
    std::function<std::vector<std::string>()> setUp;
    QString state;            // the list's note
    bool intoFile;            // restored into its file, else into a new text without a name
    const char* checkedKind;  // the file-kind button checked afterwards
  };
  static const std::string kOriginal = "int main() {}\r\n";
  const auto file = [this]() { return InSources("prog.cpp"); };
  const auto homework = [this]() { return InSources("homework.cpp"); };
  const Case cases[] = {
      {"untitled copy, a named file open",
       [&]() {
         LeaveCopy(CopyOf("", Now() - 60, "untitled work\r\n", ".c"));
         return std::vector<std::string>{homework()};
       },
       QString(), false, ".c"},
      {"named copy, file as it was",
       [&]() {
         LeaveCopy(CopyOf(file(), Now() - 60, "my work\r\n", ".h", BaseOf(file(), kOriginal)));
         return std::vector<std::string>{};
       },
       QString(), true, ".h"},
      {"named copy, a named file open, file as it was",
       [&]() {
         LeaveCopy(CopyOf(file(), Now() - 60, "my work\r\n", ".cpp", BaseOf(file(), kOriginal)));
         return std::vector<std::string>{homework()};
       },
       QString(), true, ".cpp"},
      {"copy older than the file (saved by another program since)",
       [&]() {
         const recovery::DiskState base = BaseOf(file(), kOriginal);
         LeaveCopy(CopyOf(file(), Now() - 600, "my work\r\n", ".cpp", base));
         WriteBytes(fs::u8path(file()), "int theirs() {}\r\n");
         return std::vector<std::string>{};
       },
       kChanged, false, ".cpp"},
      {"file changed by another program after the kill, same size, same second",
       [&]() {
         const recovery::DiskState base = BaseOf(file(), kOriginal);
         LeaveCopy(CopyOf(file(), Now(), "my work\r\n", ".cpp", base));
         WriteBytes(fs::u8path(file()), "int maim() {}\r\n");
         fs::last_write_time(fs::u8path(file()), fs::file_time_type::clock::now() +
                                                     std::chrono::seconds(base.modified - Now()));
         return std::vector<std::string>{};
       },
       kChanged, false, ".cpp"},
      {"file time in the future",
       [&]() {
         LeaveCopy(CopyOf(file(), Now(), "my work\r\n", ".cpp", BaseOf(file(), kOriginal)));
         fs::last_write_time(fs::u8path(file()),
                             fs::file_time_type::clock::now() + std::chrono::hours(24 * 30));
         return std::vector<std::string>{};
       },
       kChanged, false, ".cpp"},
      {"two editors on one file: B saves, A is killed",
       [&]() {
         TForm1& a = Start({file()});
         TypeAndKeep(a, "A's work");
         TForm1& b = Start({file()});  // A ends here without cleaning up, as if killed
         b.SynEdit1->SetWholeText("B's work");
         b.SpeedButton4Click();
         return std::vector<std::string>{};
       },
       kChanged, false, ".cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    WriteBytes(fs::u8path(file()), kOriginal);
    WriteBytes(fs::u8path(homework()), "homework\r\n");
    fs::last_write_time(fs::u8path(file()),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::vector<std::string> args = c.setUp();
    const std::string fileBytes = ReadBytes(fs::u8path(file()));
    ASSERT_EQ(Copies().size(), 1u);
    const recovery::Copy left = *recovery::Parse(ReadBytes(Copies()[0]));

    ui_.recoveryLists.clear();
    ui_.recoveryAnswers = {{RecoveryAction::Compare, 0}, {RecoveryAction::Restore, 0}};
    ui_.comparisons.clear();
    ui_.saveRequests.clear();
    TForm1& form = Start(args);
    EXPECT_TRUE(ui_.recoveryLists.empty()) << "start-up does not wait for the offer";
    RunEventLoop();
    ASSERT_GE(ui_.recoveryLists.size(), 1u);
    ASSERT_EQ(ui_.recoveryLists[0].size(), 1u);
    const RecoveryRow& row = ui_.recoveryLists[0][0];
    EXPECT_EQ(row.state, c.state);
    EXPECT_EQ(row.firstLine, QString::fromStdString(recovery::FirstLine(left.text)));
    EXPECT_EQ(row.file, left.fileName.empty() ? QStringLiteral("Без имени")
                                              : QString::fromStdString(left.fileName));
    if (c.intoFile || left.fileName.empty()) {
      EXPECT_TRUE(ui_.comparisons.empty()) << "nothing to compare with";
    } else {
      ASSERT_EQ(ui_.comparisons.size(), 1u);
      EXPECT_EQ(ui_.comparisons[0].copyText, QString::fromStdString(left.text));
      EXPECT_EQ(ui_.comparisons[0].fileText.trimmed(),
                QString::fromStdString(ReadBytes(fs::u8path(file()))).trimmed());
    }

    // The text shown, and everything that names i
    EXPECT_EQ(form.SynEdit1->WholeText(), left.text);
    EXPECT_TRUE(form.SynEdit1->isModified());
    const std::string expectedName = c.intoFile ? left.fileName : std::string();
    EXPECT_EQ(AppState.CurrentFile, expectedName);
    EXPECT_EQ(form.windowTitle(),
              c.intoFile ? QString::fromStdString(expectedName) : kDesignedCaption);
    const std::string kinds[] = {".c", ".cpp", ".h"};
    const QRadioButton* buttons[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->isChecked(), kinds[i] == c.checkedKind);
    EXPECT_TRUE(BytesEqual(fileBytes, ReadBytes(fs::u8path(file())))) << "restoring writes no file";
    EXPECT_TRUE(BytesEqual("homework\r\n", ReadBytes(fs::u8path(homework()))));

    // The restored copy became this editor's own, under the name it is shown with.
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(recovery::Parse(ReadBytes(Copies()[0]))->fileName, expectedName);

    // Ctrl+S: a text without a name asks for one, never overwriting the file open before.
    form.Action(QStringLiteral("MenuItem21"))->trigger();
    EXPECT_EQ(ui_.saveRequests.size(), c.intoFile ? 0u : 1u);
    EXPECT_TRUE(BytesEqual("homework\r\n", ReadBytes(fs::u8path(homework()))));
    if (c.intoFile) {
      EXPECT_TRUE(BytesEqual(left.text, ReadBytes(fs::u8path(file()))));
    } else {
      EXPECT_TRUE(BytesEqual(fileBytes, ReadBytes(fs::u8path(file()))));
    }
    form.Recovery()->Forget();
  }
}

// After a restore the file is watched as in a live session: changed by another program, the save
// asks first.
TEST_F(RecoveryTest, SavingARestoredTextAsksWhenTheFileChangedMeanwhile) {
  const std::string file = InSources("prog.cpp");
  WriteBytes(fs::u8path(file), "old\r\n");
  LeaveCopy(CopyOf(file, Now(), "mine\r\n", ".cpp", BaseOf(file, "old\r\n")));
  ui_.recoveryAnswers = {{RecoveryAction::Restore, 0}};
  TForm1& form = Start();
  RunEventLoop();
  ASSERT_EQ(AppState.CurrentFile, file);
  WriteBytes(fs::u8path(file), "theirs\r\n");
  fs::last_write_time(fs::u8path(file), fs::file_time_type::clock::now() + std::chrono::seconds(5));

  ui_.externalChangeAnswer = ExternalChangeChoice::Cancel;
  form.Action(QStringLiteral("MenuItem21"))->trigger();
  ASSERT_EQ(ui_.externalChangeQuestions.size(), 1u);
  EXPECT_TRUE(BytesEqual("theirs\r\n", ReadBytes(fs::u8path(file))));
  EXPECT_TRUE(form.SynEdit1->isModified());

  ui_.externalChangeAnswer = ExternalChangeChoice::Keep;
  form.Action(QStringLiteral("MenuItem21"))->trigger();
  EXPECT_TRUE(BytesEqual("mine\r\n", ReadBytes(fs::u8path(file))));
  EXPECT_TRUE(Copies().empty());
}

// One list for every copy: "Позже" keeps them all for the menu item and the next start, "Удалить"
// asks once, and nothing is deleted without a "yes".
TEST_F(RecoveryTest, OneListForAllCopiesLaterKeepsThemDeleteAsksOnce) {
  for (int i = 0; i < 3; ++i) LeaveCopy(CopyOf("", Now() - 100 + i, "copy " + std::to_string(i)));
  ui_.recoveryAnswers = {{RecoveryAction::Later, 1}, {RecoveryAction::Later, -1}};
  TForm1& form = Start();
  RunEventLoop();
  ASSERT_EQ(ui_.recoveryLists.size(), 2u) << "one list, shown again after an action on a row";
  ASSERT_EQ(ui_.recoveryLists[0].size(), 3u);
  EXPECT_EQ(ui_.recoveryLists[0][0].firstLine, QStringLiteral("copy 0")) << "oldest first";
  EXPECT_EQ(ui_.recoveryLists[1].size(), 2u);
  EXPECT_EQ(Copies().size(), 3u);
  EXPECT_EQ(form.SynEdit1->LineCount(), 0u) << "nothing restored";

  // The menu item lists them again at once.
  ui_.recoveryLists.clear();
  ui_.recoveryAnswers = {
      {RecoveryAction::Delete, 0}, {RecoveryAction::Delete, 0}, {RecoveryAction::Delete, -1}};
  ui_.deleteAnswers = {false, true, true};
  form.Action(QStringLiteral("MenuItemRecoveryCopies"))->trigger();
  ASSERT_EQ(ui_.recoveryLists.size(), 3u);
  EXPECT_EQ(ui_.recoveryLists[0].size(), 3u);
  EXPECT_EQ(ui_.recoveryLists[1].size(), 3u) << "the answer Отмена deleted nothing";
  EXPECT_EQ(ui_.recoveryLists[2].size(), 2u);
  ASSERT_EQ(ui_.deleteQuestions.size(), 3u) << "each deletion asked once";
  EXPECT_TRUE(ui_.deleteQuestions[2].contains(QStringLiteral("все")));
  EXPECT_TRUE(Copies().empty());
  EXPECT_TRUE(Locks().empty());

  form.Action(QStringLiteral("MenuItemRecoveryCopies"))->trigger();
  EXPECT_EQ(ui_.messages, std::vector<QString>{QStringLiteral("Несохранённых копий нет.")});
}

// Restoring several copies: one into this window when it holds no unsaved text, and each action
// starts at most one editor window, which takes the rest of the list along.
TEST_F(RecoveryTest, EachActionStartsAtMostOneWindow) {
  struct Case {
    const char* what;
    std::deque<RecoveryAnswer> answers;
    std::size_t listsShown;
    const char* here;         // the text restored into this window
    const char* startedWith;  // the copy the one started window takes
  } const cases[] = {
      // Enter pressed again and again: the first goes here, the second starts a window that
      // offers the other four itself.
      {"restore the chosen copy, again and again",
       {{RecoveryAction::Restore, 0}, {RecoveryAction::Restore, 0}, {RecoveryAction::Restore, 0}},
       2,
       "copy 0",
       "copy 1"},
      {"restore all", {{RecoveryAction::Restore, -1}}, 1, "copy 0", "copy 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    for (int i = 0; i < 6; ++i) LeaveCopy(CopyOf("", Now() - 100 + i, "copy " + std::to_string(i)));
    ui_.recoveryLists.clear();
    ui_.recoveryAnswers = c.answers;
    started_.clear();
    TForm1& form = Start();
    RecordStartedEditors(form);
    RunEventLoop();
    EXPECT_EQ(ui_.recoveryLists.size(), c.listsShown);
    EXPECT_EQ(EditorLines(), std::vector<std::string>{c.here});
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(recovery::Parse(ReadBytes(started_[0].toStdString()))->text, c.startedWith);

    // The started editor (this process plays it) takes its copy and lists the other four.
    form.Recovery()->Forget();
    ui_.recoveryLists.clear();
    ui_.recoveryAnswers.clear();
    qputenv(kRestoreCopyVariable, started_[0].toUtf8());
    started_.clear();
    TForm1& second = Start();
    RecordStartedEditors(second);
    RunEventLoop();
    EXPECT_TRUE(qgetenv(kRestoreCopyVariable).isEmpty());
    EXPECT_EQ(EditorLines(), std::vector<std::string>{c.startedWith});
    ASSERT_EQ(ui_.recoveryLists.size(), 1u);
    EXPECT_EQ(ui_.recoveryLists[0].size(), 4u);
    EXPECT_TRUE(started_.empty());
    second.Recovery()->Forget();
  }
}

// 1,000 files that are no copies and 30 copies: one list of the 30, no lock for anything else,
// nothing of the foreign files touched (they are young).
TEST_F(RecoveryTest, GarbageInTheFolderIsSkippedAndGainsNoLock) {
  fs::create_directories(Folder());
  for (int i = 0; i < 1000; ++i) {
    std::string bytes = "garbage " + std::to_string(i * 7919);
    if (i % 3 == 0) bytes = "VELMOR-RECOVERY 2\ntime 1\n";  // cut short
    WriteBytes(fs::path(Folder()) / ("g" + std::to_string(i) + ".recovery"), bytes);
  }
  if (::geteuid() != 0) fs::permissions(fs::path(Folder()) / "g1.recovery", fs::perms::none);
  for (int i = 0; i < 30; ++i) LeaveCopy(CopyOf("", Now() - 100 + i, "copy " + std::to_string(i)));
  const std::size_t locksBefore = Locks().size();
  EXPECT_EQ(locksBefore, 30u);

  Start();
  RunEventLoop();
  ASSERT_EQ(ui_.recoveryLists.size(), 1u);
  EXPECT_EQ(ui_.recoveryLists[0].size(), 30u);
  EXPECT_EQ(Copies().size(), 1030u);
  EXPECT_EQ(Locks().size(), 30u) << "one lock per copy, none for the garbage";
  for (const fs::path& lock : Locks()) {
    fs::path copy = lock;
    copy.replace_extension(".recovery");
    EXPECT_TRUE(fs::exists(copy)) << lock;
  }
  if (::geteuid() != 0) fs::permissions(fs::path(Folder()) / "g1.recovery", fs::perms::owner_all);
}

}  // namespace
