// The "Тесты" panel over a teacher's folder holding a link and a FIFO: shown without waiting,
// never written through, and the refusal told in the panel.
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "forms/main_window/unit1.h"
#include "forms/testing/tests_panel.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class TestsPanelFilesTest : public testsupport::MainWindowTest {};

TEST_F(TestsPanelFilesTest, ALinkOrAFifoAmongTheTestsIsNeverWrittenThrough) {
  const std::string source = InSources("задача.c");
  WriteBytes(fs::u8path(source), "int main(void) { return 0; }\r\n");
  const fs::path dir = fs::u8path(InSources("задача_tests"));
  fs::create_directories(dir);
  const fs::path outside = fs::u8path(InSources("чужой файл.txt"));
  WriteBytes(outside, "root:x:0:0\n");
  WriteBytes(dir / "01.in", "1 1\n");
  fs::create_symlink(outside, dir / "01.out");
  WriteBytes(dir / "02.in", "2 2\n");
  ASSERT_EQ(mkfifo((dir / "02.out").c_str(), 0600), 0);

  TForm1& form = Start({source});
  form.MenuItemTestsClick();
  TestsPanel* panel = form.TestsPanel1;
  ASSERT_EQ(panel->TestCount(), 2);
  const struct {
    int row;
    const char* said;
  } cases[] = {{0, "ссылка"}, {1, "не обычный файл"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    panel->SetCurrentTest(c.row);  // a FIFO shown at once: nothing waits for its writer
    ASSERT_EQ(panel->CurrentTest(), c.row);
    EXPECT_TRUE(panel->ExpectedLocked());
    EXPECT_TRUE(panel->ExpectedEdit()->isReadOnly());
    const QLabel* note = panel->findChild<QLabel*>(QStringLiteral("TestExpectedCutNote"));
    EXPECT_TRUE(note->isVisibleTo(panel));
    EXPECT_TRUE(note->text().contains(QString::fromUtf8(c.said))) << note->text().toStdString();
    // The input beside it is the teacher's to edit as usual.
    EXPECT_FALSE(panel->InputEdit()->isReadOnly());
    panel->InputEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel->InputEdit(), QStringLiteral("5"));
    EXPECT_TRUE(panel->Flush());
  }
  EXPECT_TRUE(BytesEqual("1 1\n5\n", ReadBytes(dir / "01.in")));

  // Nor does "Сохранить вывод как ожидаемый" write through the link.
  testrun::TestResult wrong;
  wrong.verdict = testrun::Verdict::WrongAnswer;
  wrong.output = "2\n";
  const int run = panel->StartRun(panel->Tests());
  panel->ShowResult(run, panel->Tests()[0], wrong);
  panel->FinishRun(run);
  panel->SetCurrentTest(0);
  panel->SaveOutputAsExpected();
  EXPECT_TRUE(panel->ProblemText().contains(QStringLiteral("ссылка")))
      << panel->ProblemText().toStdString();
  EXPECT_TRUE(BytesEqual("root:x:0:0\n", ReadBytes(outside)));
  EXPECT_TRUE(fs::is_symlink(dir / "01.out"));
  EXPECT_TRUE(fs::is_fifo(dir / "02.out"));
  EXPECT_TRUE(ui_.errorReports.empty());
}

// A tests folder that cannot be written: "Добавить" and an edit are refused in the panel, never
// through the error report (whose "Прервать" quits). An ordinary user gets a read-only folder;
// root, whom modes do not bind, a file in the folder's place.
TEST_F(TestsPanelFilesTest, AReadOnlyTestsFolderIsToldInThePanel) {
  const std::string source = InSources("задача.c");
  WriteBytes(fs::u8path(source), "int main(void) { return 0; }\r\n");
  const fs::path dir = fs::u8path(InSources("задача_tests"));
  fs::create_directories(dir);
  WriteBytes(dir / "01.in", "1 1\r\n");
  WriteBytes(dir / "01.out", "2\r\n");
  TForm1& form = Start({source});
  form.MenuItemTestsClick();
  TestsPanel* panel = form.TestsPanel1;
  ASSERT_EQ(panel->TestCount(), 1);
  const bool root = ::geteuid() == 0;
  if (root) {
    fs::remove_all(dir);
    WriteBytes(dir, "not a folder");
  } else {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  panel->findChild<QPushButton*>(QStringLiteral("AddTestButton"))->click();
  EXPECT_FALSE(panel->ProblemText().isEmpty());
  EXPECT_EQ(panel->TestCount(), 1);
  panel->InputEdit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(panel->InputEdit(), QStringLiteral("5"));
  EXPECT_FALSE(panel->Flush());
  EXPECT_TRUE(panel->ProblemText().contains(QStringLiteral("Тест 1 не записан")))
      << panel->ProblemText().toStdString();
  EXPECT_TRUE(ui_.errorReports.empty());
  if (!root) {
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(BytesEqual("1 1\r\n", ReadBytes(dir / "01.in")));
  }
}

}  // namespace
