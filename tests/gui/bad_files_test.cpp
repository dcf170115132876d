// Files that are no source text, given to the main window: refused with a message or shown right,
// never hanging.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/recent_files.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class BadFilesTest : public testsupport::MainWindowTest {
 protected:
  // Makes a file that exists and cannot be read: by its mode for an ordinary
  // user; for a privileged one, whom modes do not bind, a link to a file that
  // fails to read for everyone.
  void MakeUnreadable(const std::string& file) {
    WriteBytes(fs::u8path(file), "precious\r\n");
    ::chmod(file.c_str(), 0200);
    if (::geteuid() != 0) return;
    fs::remove(fs::u8path(file));
    fs::create_symlink("/proc/self/mem", fs::u8path(file));
  }
};

// Refused by the open dialog, a drop or the recent list: the editor keeps its text, its file's
// name, the caption and the kind, so a save still goes to the pupil's own file.
TEST_F(BadFilesTest, ARefusedOpenChangesNothingWhateverTheWayIn) {
  const std::string fifo = InSources("pipe.cpp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string big = InSources("big.cpp");
  WriteBytes(fs::u8path(big), "");
  fs::resize_file(fs::u8path(big), std::uint64_t{1} << 30);  // sparse
  struct Case {
    std::string name;
    const char* message;
  } const cases[] = {
      {SourceFolder(), "это папка, а не файл"},
      {fifo, "не обычный файл"},
      {"/dev/zero", "не обычный файл"},
      {big, "слишком большой"},
  };
  enum class Way { Dialog, Drop, Recent };
  const std::string mine = InSources("mine.c");
  WriteBytes(fs::u8path(mine), "int x;\r\n");
  TForm1& form = Start({mine});
  for (const Way way : {Way::Dialog, Way::Drop, Way::Recent}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " way " + std::to_string(static_cast<int>(way)));
      ui_.errorReports.clear();
      ui_.messages.clear();
      ui_.saveQuestions = 0;
      form.SynEdit1->SetWholeText("pupil's work");
      const QString name = QString::fromStdString(c.name);
      switch (way) {
        case Way::Dialog:
          ui_.fileAnswers.push_back(name);
          form.Action(QStringLiteral("MenuItem20"))->trigger();
          break;
        case Way::Drop: {
          QMimeData data;
          data.setUrls({QUrl::fromLocalFile(name)});
          QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(&form, &enter);
          QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(&form, &drop);
          QApplication::processEvents();
          EXPECT_EQ(ui_.saveQuestions, 0) << "refused before the question about unsaved edits";
          break;
        }
        case Way::Recent:
          RecentFiles().Add(name);
          emit form.RecentMenu->aboutToShow();
          form.RecentMenu->actions().front()->trigger();
          EXPECT_EQ(ui_.saveQuestions, 0);
          break;
      }
      const std::vector<QString>& said = way == Way::Recent ? ui_.messages : ui_.errorReports;
      ASSERT_EQ(said.size(), 1u);
      EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.message))) << said[0].toStdString();
      EXPECT_FALSE(said[0].contains(QStringLiteral("не найден"))) << said[0].toStdString();
      EXPECT_EQ(EditorLines(), std::vector<std::string>{"pupil's work"}) << "nothing was cleared";
      EXPECT_EQ(AppState.CurrentFile, mine);
      EXPECT_EQ(AppState.FileExt, ".c");
      EXPECT_EQ(form.windowTitle(), QString::fromStdString(mine));
      EXPECT_TRUE(form.RadioButton1->isChecked());
      EXPECT_TRUE(form.SynEdit1->isModified());
    }
    // Ctrl+S writes the pupil's own file, without a word.
    const std::size_t reports = ui_.errorReports.size();
    form.Action(QStringLiteral("MenuItem21"))->trigger();
    EXPECT_EQ(ui_.errorReports.size(), reports);
    EXPECT_TRUE(BytesEqual("pupil's work\r\n", ReadBytes(fs::u8path(mine))));
    EXPECT_FALSE(form.SynEdit1->isModified());
  }
  EXPECT_EQ(fs::file_size(fs::u8path(big)), std::uint64_t{1} << 30);
  EXPECT_TRUE(fs::is_fifo(fs::u8path(fifo)));
}

TEST_F(BadFilesTest, UnreadableFileIsReportedAtStartAndNeverOverwrittenWithoutAQuestion) {
  const std::string file = InSources("secret.cpp");
  MakeUnreadable(file);
  TForm1& form = Start({file});
  ASSERT_EQ(ui_.errorReports.size(), 1u) << "start-up reports a file it cannot show";
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("Не удалось открыть файл")));

  form.SynEdit1->SetWholeText("x");
  form.Action(QStringLiteral("MenuItem21"))->trigger();  // Ctrl+S
  ASSERT_EQ(ui_.errorReports.size(), 2u);
  EXPECT_TRUE(ui_.errorReports[1].contains(QStringLiteral("Сохранить Как")))
      << ui_.errorReports[1].toStdString();
  EXPECT_TRUE(form.SynEdit1->isModified());
  form.SpeedButton1Click();  // a build saves first: refused the same way, nothing built
  EXPECT_TRUE(form.SynEdit1->isModified());
  if (::geteuid() != 0) {
    ::chmod(file.c_str(), 0600);
    EXPECT_TRUE(BytesEqual("precious\r\n", ReadBytes(fs::u8path(file))));
  } else {
    EXPECT_TRUE(fs::is_symlink(fs::u8path(file)));
  }

  // Choosing the name in the save dialog, which asks before replacing, is the question.
  const std::string other = InSources("other.cpp");
  WriteBytes(fs::u8path(other), "old\r\n");
  ui_.fileAnswers.push_back(QString::fromStdString(other));
  form.SpeedButton3Click();
  EXPECT_TRUE(BytesEqual("x\r\n", ReadBytes(fs::u8path(other))));
}

TEST_F(BadFilesTest, MissingFileAtStartStaysSilentAndIsCreatedOnSave) {
  const std::string file = InSources("new.cpp");
  TForm1& form = Start({file});
  EXPECT_TRUE(ui_.errorReports.empty());
  form.SynEdit1->SetWholeText("int main() {}");
  form.SpeedButton4Click();
  EXPECT_TRUE(BytesEqual("int main() {}\r\n", ReadBytes(fs::u8path(file))));
}

TEST_F(BadFilesTest, BinaryFileWithNulBytesIsShownAndSavedByteForByte) {
  std::string bytes = std::string("a\0b\x01\x02\r\n", 7);
  for (int i = 0; i < 256; ++i) {
    if (i != '\r' && i != '\n') bytes += static_cast<char>(i);
  }
  bytes += "\r\n";
  const std::string file = InSources("bin.cpp");
  WriteBytes(fs::u8path(file), bytes);
  TForm1& form = Start({file});
  EXPECT_TRUE(ui_.errorReports.empty());
  ASSERT_EQ(form.SynEdit1->LineCount(), 2u);
  EXPECT_EQ(form.SynEdit1->Line(0).size(), 5u) << "a NUL does not end the text";
  form.SpeedButton4Click();
  EXPECT_TRUE(BytesEqual(bytes, ReadBytes(fs::u8path(file))));
}

}  // namespace
