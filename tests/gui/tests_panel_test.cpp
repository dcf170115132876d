// The "Тесты" panel in the real window: tests edited in place and stored beside the source, Ctrl+F5
// building and checking a real program, the verdicts, saving an output as expected, and import.
#include "forms/panels/tests_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/panels/test_result_view.h"
#include "forms/services/hold_option.h"
#include "platform/os_values.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Reads two numbers and prints their sum; "loop" never ends, "wait" waits for more input.
constexpr const char* kProgram =
    "#include <stdio.h>\r\n"
    "#include <string.h>\r\n"
    "int main(void) {\r\n"
    "  char word[16];\r\n"
    "  long a, b;\r\n"
    "  if (scanf(\"%15s\", word) != 1) return 0;\r\n"
    "  if (strcmp(word, \"loop\") == 0) for (volatile long i = 0;; ++i) {}\r\n"
    "  a = 0; sscanf(word, \"%ld\", &a);\r\n"
    "  if (scanf(\"%ld\", &b) != 1) return 0;\r\n"
    "  printf(\"%ld\\n\", a + b);\r\n"
    "  return 0;\r\n"
    "}\r\n";

class TestsPanelTest : public testsupport::MainWindowTest {
 protected:
  TForm1& StartWithSource() {
    source_ = InSources("задача 1.c");
    WriteBytes(fs::u8path(source_), kProgram);
    TForm1& form = Start({source_});
    form.CheckBox1->setChecked(false);  // no strip
    form.RadioButton1->setChecked(true);
    panel_ = form.TestsPanel1;
    return form;
  }
  fs::path TestsDir() const { return fs::u8path(InSources("задача 1_tests")); }
  std::string TestFile(const char* name) const { return ReadBytes(TestsDir() / name); }

  // Adds a test through the panel, typing its texts into the editors.
  void AddTest(const QString& input, const QString& expected) {
    form_->MenuItemTestsClick();
    panel_->findChild<QPushButton*>(QStringLiteral("AddTestButton"))->click();
    Type(panel_->InputEdit(), input);
    Type(panel_->ExpectedEdit(), expected);
  }
  static void Type(QWidget* editor, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
      // Key by key, Cyrillic letters as the text of a key without a Latin name.
      for (const QChar c : lines[i]) {
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  void RunAndWait() {
    form_->Action(QStringLiteral("MenuItemRunTests"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form_->TestsRunning(), 60000);
  }
  // Ctrl+F5 in the editor, as a pupil presses it.
  void PressCtrlF5AndWait() {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    form_->SynEdit1->setFocus();
    QTest::keyClick(form_->SynEdit1, Qt::Key_F5, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->TestsRunning(), 60000);
  }

  // One of the import button's menu items, chosen as from the menu.
  void ImportFrom(const char* action) {
    QAction* item = panel_->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }

  std::string source_;
  TestsPanel* panel_ = nullptr;
};

TEST_F(TestsPanelTest, ThreeTestsOneFailingShowTheSummaryAndTheFirstDifference) {
  TForm1& form = StartWithSource();
  EXPECT_FALSE(fs::exists(TestsDir()));  // no tests, no folder
  AddTest(QStringLiteral("2 3"), QStringLiteral("5"));
  AddTest(QStringLiteral("10 20"), QStringLiteral("30"));
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  ASSERT_EQ(panel_->TestCount(), 3);

  PressCtrlF5AndWait();
  EXPECT_TRUE(form.BottomTabs->isVisibleTo(&form));
  EXPECT_EQ(form.BottomTabs->currentWidget(), panel_);
  const QString summary = panel_->SummaryText();
  EXPECT_TRUE(summary.startsWith(QStringLiteral("Пройдено 2 из 3 тестов (")))
      << summary.toStdString();
  EXPECT_TRUE(summary.endsWith(QStringLiteral(" с)"))) << summary.toStdString();
  EXPECT_EQ(form.StatusBarText(), summary);
  EXPECT_TRUE(panel_->RowText(0).startsWith(QStringLiteral("Тест 1: Верно (")))
      << panel_->RowText(0).toStdString();
  EXPECT_TRUE(panel_->RowText(0).endsWith(QStringLiteral(" мс)")))
      << panel_->RowText(0).toStdString();
  EXPECT_TRUE(panel_->RowText(2).startsWith(QStringLiteral("Тест 3: Неверный ответ")));
  // The failed test is the one shown, with its first difference and both lines.
  EXPECT_EQ(panel_->CurrentTest(), 2);
  TestResultView* view = panel_->ResultView();
  EXPECT_TRUE(view->VerdictText().startsWith(
      QStringLiteral("Неверный ответ: строка 1: ожидалось «3», получено «2»")))
      << view->VerdictText().toStdString();
  EXPECT_TRUE(view->VerdictText().contains(QStringLiteral(" мс, процессор: ")))
      << view->VerdictText().toStdString();
  EXPECT_EQ(view->ExpectedSide()->toPlainText(), QStringLiteral("3"));  // as typed
  EXPECT_EQ(view->ActualSide()->toPlainText(), QStringLiteral("2\n"));
  EXPECT_EQ(view->MarkedExpectedLines(), std::vector<int>{0});
  EXPECT_EQ(view->MarkedActualLines(), std::vector<int>{0});

  // Nothing changed: the second check runs the same program without a build.
  const auto built = fs::last_write_time(fs::u8path(InSources("задача 1")));
  RunAndWait();
  EXPECT_EQ(fs::last_write_time(fs::u8path(InSources("задача 1"))), built);
  EXPECT_TRUE(panel_->SummaryText().startsWith(QStringLiteral("Пройдено 2 из 3 тестов (")));
}

TEST_F(TestsPanelTest, SavingTheOutputAsExpectedMakesTheTestPass) {
  StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  RunAndWait();
  ASSERT_EQ(panel_->ResultOf(0)->verdict, testrun::Verdict::WrongAnswer);
  panel_->ResultView()->SaveAsExpectedButton()->click();
  EXPECT_TRUE(BytesEqual("2\r\n", TestFile("01.out")));
  EXPECT_EQ(panel_->ExpectedEdit()->toPlainText(), QStringLiteral("2\n"));
  RunAndWait();
  EXPECT_TRUE(panel_->SummaryText().startsWith(QStringLiteral("Пройдено 1 из 1 теста (")))
      << panel_->SummaryText().toStdString();
}

// The button runs the program as F5 does, held open, reading the test's input as the check gives
// it; the clipboard stays as it was. Each run gets a fresh file; the one before is gone.
TEST_F(TestsPanelTest, ATestRunsInTheConsoleReadingItsInput) {
  TForm1& form = StartWithSource();
  SetHoldAfterRunOption(false);
  AddTest(QStringLiteral("7 8"), QStringLiteral("15"));
  AddTest(QStringLiteral("Привет\n2"), QStringLiteral(""));
  RunAndWait();
  QGuiApplication::clipboard()->setText(QStringLiteral("как было"));
  testsupport::RecordingProcess& process = RecordProcesses();
  const std::string lineEnd = platform::NativeValues().scriptLineEnd;
  std::string earlier;
  for (const auto& [index, bytes] :
       {std::pair{0, "7 8" + lineEnd},
        std::pair{1, "\x8F\xE0\xA8\xA2\xA5\xE2" + lineEnd + "2" + lineEnd}}) {
    SCOPED_TRACE(index);
    panel_->SetCurrentTest(index);
    processLog_.clear();
    panel_->ResultView()->RunInConsoleButton()->click();
    ASSERT_EQ(processLog_.size(), 2u);
    EXPECT_EQ(processLog_.back(), "start");
    EXPECT_TRUE(process.lastHold);
    ASSERT_FALSE(process.lastInput.empty());
    EXPECT_TRUE(BytesEqual(bytes, ReadBytes(fs::u8path(process.lastInput))));
    EXPECT_EQ(form.StatusBarText(),
              QStringLiteral("Программа запущена с вводом теста %1.").arg(index + 1));
    if (!earlier.empty()) {
      EXPECT_FALSE(fs::exists(fs::u8path(earlier)));
    }
    earlier = process.lastInput;
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("как было"));

  // F5 itself still reads the keyboard.
  form.SpeedButton2Click();
  EXPECT_TRUE(process.lastInput.empty());
  EXPECT_FALSE(process.lastHold);
}

// Without a program the button does what F5 does: says so and starts nothing.
TEST_F(TestsPanelTest, ATestInTheConsoleWithoutAProgramStartsNothing) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("7 8"), QStringLiteral("15"));
  RecordProcesses();
  panel_->SetCurrentTest(0);
  panel_->ResultView()->RunInConsoleButton()->click();
  EXPECT_TRUE(std::none_of(processLog_.begin(), processLog_.end(),
                           [](const std::string& entry) { return entry == "start"; }));
  EXPECT_TRUE(form.StatusBarText().startsWith(QStringLiteral("Программа «")))
      << form.StatusBarText().toStdString();
}

TEST_F(TestsPanelTest, AFailedBuildGivesEveryTestNotBuiltAndShowsTheMessages) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("2 3"), QStringLiteral("5"));
  form.SynEdit1->setText(QStringLiteral("int main( {\n"));
  RunAndWait();
  EXPECT_EQ(panel_->RowText(0), QStringLiteral("Тест 1: Программа не собрана"));
  EXPECT_EQ(form.BottomTabs->currentIndex(), 0);  // the compiler's messages
  EXPECT_TRUE(form.MessagePanel1->isVisibleTo(&form));
}

TEST_F(TestsPanelTest, AnEndlessLoopIsStoppedAtTheLimitAndTheOtherTestsRun) {
  StartWithSource();
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(0.3);
  RunAndWait();
  EXPECT_TRUE(panel_->RowText(0).startsWith(QStringLiteral("Тест 1: Превышено время")));
  EXPECT_EQ(panel_->ResultOf(0)->Text(), "Превышено время: ограничение 0,30 с");
  EXPECT_EQ(panel_->ResultOf(1)->verdict, testrun::Verdict::Accepted);
  // The limit and the comparison belong to this source's tests, and are read back.
  panel_->findChild<QComboBox*>(QStringLiteral("TestCompareMode"))->setCurrentIndex(2);
  EXPECT_NE(TestFile("tests.ini").find("TimeLimitMs=300"), std::string::npos);
  EXPECT_NE(TestFile("tests.ini").find("Compare=words"), std::string::npos)
      << TestFile("tests.ini");
  panel_->SetSource({});
  panel_->SetSource(source_);
  EXPECT_EQ(panel_->Settings().timeLimitMs, 300u);
  EXPECT_EQ(panel_->Settings().compare.mode, testrun::CompareMode::Words);
}

TEST_F(TestsPanelTest, TheTextsFollowTheMessagePanelsFont) {
  TForm1& form = StartWithSource();
  QFont font = form.MessagePanel1->List()->font();
  font.setPointSize(font.pointSize() + 7);
  form.MessagePanel1->SetRowFont(font);
  EXPECT_EQ(panel_->InputEdit()->font().pointSize(), font.pointSize());
  EXPECT_EQ(panel_->ResultView()->ActualSide()->font().pointSize(), font.pointSize());
}

TEST_F(TestsPanelTest, StopEndsTheRunningTestAtOnce) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(60);
  form.Action(QStringLiteral("MenuItemRunTests"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(form.TestsRunning() && panel_->Running(), 30000);
  QTest::qWait(100);
  form.Action(QStringLiteral("MenuItemStopProgram"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form.TestsRunning(), 5000);
  EXPECT_TRUE(panel_->RowText(0).startsWith(QStringLiteral("Тест 1: Остановлено")));
  EXPECT_EQ(panel_->ResultOf(0)->verdict, testrun::Verdict::Stopped);
  EXPECT_EQ(panel_->ResultOf(1), nullptr);
  EXPECT_TRUE(panel_->SummaryText().endsWith(QStringLiteral("Проверка остановлена")));
}

// What the panel writes: CP866 with CR LF, renumbered on every change, other files untouched,
// and no folder once the last test is gone.
TEST_F(TestsPanelTest, StorageFilesByteForByte) {
  StartWithSource();
  AddTest(QStringLiteral("Привет\nмир"), QStringLiteral("Ответ: 5"));
  AddTest(QStringLiteral("второй"), QStringLiteral(""));
  panel_->Flush();
  EXPECT_TRUE(BytesEqual(EncodeCp866("Привет\r\nмир\r\n"), TestFile("01.in")));
  EXPECT_TRUE(BytesEqual(EncodeCp866("Ответ: 5\r\n"), TestFile("01.out")));
  EXPECT_TRUE(BytesEqual(EncodeCp866("второй\r\n"), TestFile("02.in")));
  EXPECT_TRUE(BytesEqual("", TestFile("02.out")));

  const auto button = [this](const char* name) {
    return panel_->findChild<QPushButton*>(QLatin1String(name));
  };
  panel_->SetCurrentTest(1);
  button("DuplicateTestButton")->click();
  button("MoveTestUpButton")->click();  // the copy is now the second test, moved to the first
  ASSERT_EQ(panel_->TestCount(), 3);
  EXPECT_EQ(panel_->CurrentTest(), 1);
  button("MoveTestUpButton")->click();
  EXPECT_TRUE(BytesEqual(EncodeCp866("второй\r\n"), TestFile("01.in")));
  EXPECT_TRUE(BytesEqual(EncodeCp866("Привет\r\nмир\r\n"), TestFile("02.in")));
  EXPECT_TRUE(BytesEqual(EncodeCp866("второй\r\n"), TestFile("03.in")));

  WriteBytes(TestsDir() / "заметки.txt", "teacher's notes");
  for (int i = 0; i < 3; ++i) button("RemoveTestButton")->click();
  EXPECT_EQ(panel_->TestCount(), 0);
  EXPECT_EQ(TestFile("заметки.txt"), "teacher's notes");
  EXPECT_FALSE(fs::exists(TestsDir() / "01.in"));
  fs::remove(TestsDir() / "заметки.txt");
  AddTest(QStringLiteral("x"), QStringLiteral("y"));
  button("RemoveTestButton")->click();
  EXPECT_FALSE(fs::exists(TestsDir()));
}

struct Layout {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // path inside the task folder, bytes
};

class ImportLayoutTest : public TestsPanelTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(ImportLayoutTest, ImportCopiesEveryTestBytesUnchanged) {
  StartWithSource();
  const std::string taskName = sources_.file("задача из сборника");
  const fs::path task = fs::u8path(taskName);
  for (const auto& [path, bytes] : GetParam().files) {
    fs::create_directories((task / fs::u8path(path)).parent_path());
    WriteBytes(task / fs::u8path(path), bytes);
  }
  form_->MenuItemTestsClick();
  ui_.directoryAnswers.push_back(QString::fromStdString(taskName));
  ImportFrom("ImportTestsFolderAction");
  ASSERT_EQ(panel_->TestCount(), 2) << GetParam().name;
  EXPECT_TRUE(BytesEqual("1 2\n", TestFile("01.in")));
  EXPECT_TRUE(BytesEqual("3\n", TestFile("01.out")));
  EXPECT_TRUE(BytesEqual("5 5\r\n", TestFile("02.in")));
  EXPECT_TRUE(BytesEqual("10\r\n", TestFile("02.out")));
  EXPECT_EQ(panel_->InputEdit()->toPlainText(), QStringLiteral("1 2\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportLayoutTest,
    ::testing::Values(
        Layout{"in_out",
               {{"1.in", "1 2\n"}, {"1.out", "3\n"}, {"2.in", "5 5\r\n"}, {"2.out", "10\r\n"}}},
        Layout{"bare_a", {{"01", "1 2\n"}, {"01.a", "3\n"}, {"02", "5 5\r\n"}, {"02.a", "10\r\n"}}},
        Layout{"in_ans",
               {{"01.in", "1 2\n"}, {"01.ans", "3\n"}, {"02.in", "5 5\r\n"}, {"02.ans", "10\r\n"}}},
        Layout{"folders",
               {{"1/input.txt", "1 2\n"},
                {"1/output.txt", "3\n"},
                {"2/input.txt", "5 5\r\n"},
                {"2/output.txt", "10\r\n"}}}),
    [](const ::testing::TestParamInfo<Layout>& row) { return std::string(row.param.name); });

TEST_F(TestsPanelTest, AFolderWithoutTestsIsToldAndChangesNothing) {
  StartWithSource();
  form_->MenuItemTestsClick();
  ui_.directoryAnswers.push_back(QString::fromStdString(sources_.file("")));
  ImportFrom("ImportTestsFolderAction");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("нет тестов")));
  EXPECT_FALSE(fs::exists(TestsDir()));
}

TEST_F(TestsPanelTest, AZipArchiveOfTestsIsImportedAndABadOneIsTold) {
  StartWithSource();
  form_->MenuItemTestsClick();
  // The button offers both kinds of import.
  const QMenu* menu = panel_->findChild<QPushButton*>(QStringLiteral("ImportTestsButton"))->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 2);

  const std::string broken = sources_.file("не архив.zip");
  WriteBytes(fs::u8path(broken), "PK\x03\x04 cut short");
  ui_.fileAnswers.push_back(QString::fromStdString(broken));
  ImportFrom("ImportTestsZipAction");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("повреждён")))
      << ui_.messages[0].toStdString();
  EXPECT_FALSE(fs::exists(TestsDir()));

  const std::string archive = sources_.file("тесты задачи.zip");
  WriteBytes(fs::u8path(archive),
             testsupport::ZipBytes({{.name = "tests/", .bytes = "", .deflate = false},
                                    {.name = "tests/01.in", .bytes = "1 2\n"},
                                    {.name = "tests/01.out", .bytes = "3\n", .deflate = false},
                                    {.name = "tests/02.in", .bytes = "5 5\r\n"},
                                    {.name = "tests/02.out", .bytes = "10\r\n"}}));
  ui_.fileAnswers.push_back(QString::fromStdString(archive));
  ImportFrom("ImportTestsZipAction");
  ASSERT_EQ(ui_.openRequests.size(), 2u);
  EXPECT_TRUE(ui_.openRequests[1].filter.contains(QStringLiteral("*.zip")));
  ASSERT_EQ(panel_->TestCount(), 2);
  EXPECT_TRUE(BytesEqual("1 2\n", TestFile("01.in")));
  EXPECT_TRUE(BytesEqual("3\n", TestFile("01.out")));
  EXPECT_TRUE(BytesEqual("5 5\r\n", TestFile("02.in")));
  EXPECT_TRUE(BytesEqual("10\r\n", TestFile("02.out")));
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.progressTexts.empty());  // a small archive is unpacked at once
}

TEST_F(TestsPanelTest, TheChosenTabIsRememberedForTheNextStart) {
  TForm1& form = StartWithSource();
  EXPECT_FALSE(form.BottomTabs->isVisibleTo(&form));  // nothing to show before the first build
  form.MenuItemTestsClick();
  form.show();
  form.BottomTabs->tabBar()->setCurrentIndex(0);
  QTest::mouseClick(form.BottomTabs->tabBar(), Qt::LeftButton, {},
                    form.BottomTabs->tabBar()->tabRect(1).center());
  EXPECT_EQ(form.BottomTabs->currentIndex(), 1);
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("Panels/BottomTab")).toInt(), 1);
}

}  // namespace
