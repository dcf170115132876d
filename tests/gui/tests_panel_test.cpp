// The "Тесты" panel in the real window: tests edited in place and stored beside the source, Ctrl+F5
// building and checking a real program, the verdicts, saving an output as expected, and import.
#include "forms/testing/tests_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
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
#include <QTextBlock>
#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/services/app_theme.h"
#include "forms/services/hold_option.h"
#include "forms/testing/test_colours.h"
#include "forms/testing/test_result_view.h"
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

// The output is written as the program wrote it (no line end added), so that even "точно" then
// finds it equal; a file that is not empty is replaced only when the teacher says so.
TEST_F(TestsPanelTest, SavingTheOutputAsExpectedMakesTheTestPassEvenExactly) {
  StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  panel_->findChild<QComboBox*>(QStringLiteral("TestCompareMode"))->setCurrentIndex(1);  // точно
  RunAndWait();
  ASSERT_EQ(panel_->ResultOf(0)->verdict, testrun::Verdict::WrongAnswer);
  const std::string before = TestFile("01.out");

  ui_.overwriteAnswer = false;
  panel_->ResultView()->SaveAsExpectedButton()->click();
  ASSERT_EQ(ui_.overwriteQuestions.size(), 1u);
  EXPECT_TRUE(ui_.overwriteQuestions[0].endsWith(QStringLiteral("01.out")));
  EXPECT_TRUE(BytesEqual(before, TestFile("01.out")));

  ui_.overwriteAnswer = true;
  panel_->ResultView()->SaveAsExpectedButton()->click();
  EXPECT_TRUE(BytesEqual("2" + platform::NativeValues().scriptLineEnd, TestFile("01.out")));
  EXPECT_EQ(panel_->ExpectedEdit()->toPlainText(), QStringLiteral("2\n"));
  RunAndWait();
  EXPECT_TRUE(panel_->SummaryText().startsWith(QStringLiteral("Пройдено 1 из 1 теста (")))
      << panel_->SummaryText().toStdString();

  // An empty expected file is no teacher's work: no question.
  AddTest(QStringLiteral("2 2"), QString());
  panel_->Flush();
  RunAndWait();
  panel_->SetCurrentTest(1);
  panel_->ResultView()->SaveAsExpectedButton()->click();
  EXPECT_EQ(ui_.overwriteQuestions.size(), 2u);
  EXPECT_TRUE(BytesEqual("4" + platform::NativeValues().scriptLineEnd, TestFile("02.out")));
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

// A teacher sees what an import found and what it leaves out and why, before anything is
// copied, and chooses to add the tests or to replace the ones there are.
TEST_F(TestsPanelTest, AnImportShowsWhatItFoundAndLeftOutAndMayReplace) {
  StartWithSource();
  const std::string taskName = sources_.file("задача 5");
  const fs::path task = fs::u8path(taskName);
  for (const auto& [path, bytes] : std::vector<std::pair<const char*, const char*>>{
           {"sample/01.in", "1\n"}, {"sample/01.out", "1\n"}, {"secret/01.in", "2\n"},
           {"secret/01.ans", "4\n"}, {"secret/02.in", "3\n"}}) {
    fs::create_directories((task / fs::u8path(path)).parent_path());
    WriteBytes(task / fs::u8path(path), bytes);
  }
  form_->MenuItemTestsClick();
  ui_.directoryAnswers.push_back(QString::fromStdString(taskName));
  ImportFrom("ImportTestsFolderAction");
  ASSERT_EQ(ui_.importQuestions.size(), 1u);
  const QString asked = ui_.importQuestions[0];
  for (const char* part : {"Найдено тестов: 2.", "sample/01.in → sample/01.out",
                           "secret/01.in → secret/01.ans", "Пропущено: 1.",
                           "secret/02.in: нет файла ответа"}) {
    EXPECT_TRUE(asked.contains(QString::fromUtf8(part))) << part << "\n" << asked.toStdString();
  }
  ASSERT_EQ(panel_->TestCount(), 2);
  EXPECT_TRUE(BytesEqual("4\n", TestFile("02.out")));

  ui_.importAnswer = ImportChoice::Replace;
  ui_.directoryAnswers.push_back(QString::fromStdString(taskName));
  ImportFrom("ImportTestsFolderAction");
  EXPECT_EQ(panel_->TestCount(), 2) << "replaced, not added";
  EXPECT_TRUE(ui_.importQuestions.back().contains(QStringLiteral("заменить")));

  ui_.importAnswer = ImportChoice::Cancel;
  ui_.directoryAnswers.push_back(QString::fromStdString(taskName));
  ImportFrom("ImportTestsFolderAction");
  EXPECT_EQ(panel_->TestCount(), 2);
  EXPECT_FALSE(fs::exists(TestsDir() / "03.in"));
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

// During a run the tests' files stay as they are (no save of an output, no edit), and each
// verdict lands on the row of its own test.
TEST_F(TestsPanelTest, DuringARunNothingIsSavedOrEditedAndVerdictsKeepTheirRows) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(60);
  panel_->Flush();
  const std::string out1 = TestFile("01.out");
  form.Action(QStringLiteral("MenuItemRunTests"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(panel_->ResultOf(0) != nullptr, 30000);
  ASSERT_TRUE(form.TestsRunning());
  panel_->SetCurrentTest(0);
  EXPECT_FALSE(panel_->ResultView()->SaveAsExpectedButton()->isEnabled());
  panel_->SaveOutputAsExpected();  // as if it were clicked anyway
  EXPECT_TRUE(BytesEqual(out1, TestFile("01.out")));
  EXPECT_TRUE(panel_->InputEdit()->isReadOnly());
  EXPECT_TRUE(panel_->ExpectedEdit()->isReadOnly());
  EXPECT_FALSE(panel_->findChild<QPushButton*>(QStringLiteral("ImportTestsButton"))->isEnabled());

  form.StopTests();
  QTRY_VERIFY_WITH_TIMEOUT(!form.TestsRunning(), 10000);
  EXPECT_TRUE(panel_->RowText(0).startsWith(QStringLiteral("Тест 1: Неверный ответ")));
  EXPECT_TRUE(panel_->RowText(1).startsWith(QStringLiteral("Тест 2: Остановлено")));
  EXPECT_EQ(panel_->RowText(2), QStringLiteral("Тест 3"));
  EXPECT_TRUE(BytesEqual(out1, TestFile("01.out")));
  EXPECT_TRUE(ui_.errorReports.empty());
}

// A verdict of a run that is not the panel's now (another file's tests, a later run) is dropped.
TEST_F(TestsPanelTest, AVerdictOfAnotherRunOrFolderIsDropped) {
  StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("2"));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  panel_->Flush();
  const std::vector<testrun::TestFiles> tests = panel_->Tests();
  testrun::TestResult accepted;
  accepted.verdict = testrun::Verdict::Accepted;
  const int first = panel_->StartRun(tests);
  panel_->FinishRun(first);
  const int second = panel_->StartRun(tests);
  panel_->ShowResult(first, tests[0], accepted);  // the run before
  testrun::TestFiles elsewhere = tests[1];
  elsewhere.input += "-elsewhere";
  panel_->ShowResult(second, elsewhere, accepted);  // no test of this folder
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
  EXPECT_EQ(panel_->ResultOf(1), nullptr);
  panel_->ShowResult(second, tests[1], accepted);  // by its files, whatever came first
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
  ASSERT_NE(panel_->ResultOf(1), nullptr);
  panel_->SetSource(InSources("другая.c"));
  panel_->ShowResult(second, tests[0], accepted);
  panel_->FinishRun(second);
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
  EXPECT_TRUE(panel_->SummaryText().isEmpty());
}

// Another file opened during a check: the check ends first, and nothing of it reaches the new
// file's rows, files or the status bar.
TEST_F(TestsPanelTest, OpeningAnotherFileDuringARunStopsItAndShowsNothingOfIt) {
  const std::string other = InSources("b.c");
  WriteBytes(fs::u8path(other), kProgram);
  const fs::path otherTests = fs::u8path(InSources("b_tests"));
  fs::create_directories(otherTests);
  WriteBytes(otherTests / "01.in", "3 4\r\n");
  WriteBytes(otherTests / "01.out", "7\r\n");
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(60);
  form.Action(QStringLiteral("MenuItemRunTests"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(panel_->ResultOf(0) != nullptr, 30000);
  ASSERT_TRUE(form.TestsRunning());

  form.OpenNamedFile(QString::fromStdString(other));
  EXPECT_FALSE(form.TestsRunning());  // stopped before the new file's tests were shown
  EXPECT_EQ(panel_->Source(), other);
  ASSERT_EQ(panel_->TestCount(), 1);
  EXPECT_EQ(panel_->RowText(0), QStringLiteral("Тест 1"));
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
  EXPECT_TRUE(panel_->SummaryText().isEmpty());
  EXPECT_FALSE(form.StatusBarText().contains(QStringLiteral("Пройдено")))
      << form.StatusBarText().toStdString();
  EXPECT_FALSE(panel_->ResultView()->SaveAsExpectedButton()->isEnabled());
  QTest::qWait(50);  // anything still queued would arrive now
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
  EXPECT_TRUE(BytesEqual("7\r\n", ReadBytes(otherTests / "01.out")));
  EXPECT_TRUE(ui_.errorReports.empty());
}

// After a finished check, another file takes its summary out of the status bar.
TEST_F(TestsPanelTest, TheSummaryLeavesTheStatusBarWithItsFile) {
  const std::string other = InSources("b.c");
  WriteBytes(fs::u8path(other), kProgram);
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("2"));
  RunAndWait();
  ASSERT_TRUE(form.StatusBarText().startsWith(QStringLiteral("Пройдено 1 из 1")));
  form.OpenNamedFile(QString::fromStdString(other));
  EXPECT_FALSE(form.StatusBarText().contains(QStringLiteral("Пройдено")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(panel_->ResultOf(0), nullptr);
}

// F9 during a check: the check ends before the compiler writes the program under test.
TEST_F(TestsPanelTest, ABuildDuringARunStopsItFirst) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(60);
  form.Action(QStringLiteral("MenuItemRunTests"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(form.TestsRunning(), 30000);
  QTest::qWait(100);
  form.SpeedButton1Click();
  EXPECT_FALSE(form.TestsRunning());
  EXPECT_TRUE(panel_->RowText(0).startsWith(QStringLiteral("Тест 1: Остановлено")))
      << panel_->RowText(0).toStdString();
}

// Editing the input writes the input only: a teacher's UTF-8 answer keeps every byte.
TEST_F(TestsPanelTest, EditingTheInputLeavesAUtf8ExpectedFileByteForByte) {
  const fs::path dir = fs::u8path(InSources("задача 1_tests"));
  fs::create_directories(dir);
  const std::string answer = "Ответ: «7» — верно\n";
  WriteBytes(dir / "01.in", "3 4\n");
  WriteBytes(dir / "01.out", answer);
  StartWithSource();
  form_->MenuItemTestsClick();
  ASSERT_EQ(panel_->TestCount(), 1);
  EXPECT_EQ(panel_->ExpectedEdit()->toPlainText(), QString::fromUtf8(answer));
  panel_->InputEdit()->moveCursor(QTextCursor::End);
  Type(panel_->InputEdit(), QStringLiteral("5"));
  ASSERT_TRUE(panel_->Flush());
  // The input keeps its own line ends too (a teacher's LF file stays LF).
  EXPECT_TRUE(BytesEqual("3 4\n5\n", TestFile("01.in")));
  EXPECT_TRUE(BytesEqual(answer, TestFile("01.out")));
}

// An edit keeps the file's own code page: a UTF-8 answer takes "«»—" as they are, a CP866
// input is asked about before a character it lacks would become "?".
TEST_F(TestsPanelTest, AnEditKeepsTheFilesCodePageAndAsksBeforeAQuestionMark) {
  const fs::path dir = fs::u8path(InSources("задача 1_tests"));
  fs::create_directories(dir);
  WriteBytes(dir / "01.in", "3 4\r\n");
  WriteBytes(dir / "01.out", "Ответ: «7»\n");
  StartWithSource();
  form_->MenuItemTestsClick();
  panel_->ExpectedEdit()->moveCursor(QTextCursor::End);
  Type(panel_->ExpectedEdit(), QStringLiteral("— верно"));
  ASSERT_TRUE(panel_->Flush());
  EXPECT_TRUE(BytesEqual("Ответ: «7»\n— верно\n", TestFile("01.out")));
  EXPECT_TRUE(ui_.lossySaveQuestions.empty());

  ui_.lossySaveAnswer = false;
  panel_->InputEdit()->moveCursor(QTextCursor::End);
  Type(panel_->InputEdit(), QStringLiteral("€"));
  EXPECT_FALSE(panel_->Flush());
  EXPECT_EQ(ui_.lossySaveQuestions.size(), 1u);
  EXPECT_TRUE(BytesEqual("3 4\r\n", TestFile("01.in")));
  EXPECT_TRUE(panel_->InputEdit()->toPlainText().endsWith(QStringLiteral("€")));
}

// A write that fails keeps the typed text, says why in the panel (never in the error report whose
// "Прервать" quits), and is tried again; another row is not loaded over the text meanwhile.
TEST_F(TestsPanelTest, AFailedWriteKeepsTheTypedTextAndSaysSoInThePanel) {
  StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("2"));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  ASSERT_TRUE(panel_->Flush());
  panel_->SetCurrentTest(0);
  // The folder replaced by a file: no write can succeed there, not even as root.
  const fs::path dir = TestsDir();
  const fs::path kept = fs::u8path(InSources("сохранено"));
  fs::rename(dir, kept);
  WriteBytes(dir, "not a folder");
  panel_->InputEdit()->moveCursor(QTextCursor::End);
  Type(panel_->InputEdit(), QStringLiteral(" 9"));
  EXPECT_FALSE(panel_->Flush());
  EXPECT_TRUE(panel_->ProblemText().contains(QStringLiteral("Тест 1 не записан")))
      << panel_->ProblemText().toStdString();
  EXPECT_TRUE(panel_->findChild<QLabel*>(QStringLiteral("TestsProblem"))->isVisibleTo(panel_));
  panel_->SetCurrentTest(1);
  EXPECT_EQ(panel_->CurrentTest(), 0);
  EXPECT_EQ(panel_->InputEdit()->toPlainText(), QStringLiteral("1 1\n 9"));
  EXPECT_TRUE(ui_.errorReports.empty());
  EXPECT_TRUE(ui_.messages.empty());

  fs::remove(dir);
  fs::rename(kept, dir);
  EXPECT_TRUE(panel_->Flush());
  EXPECT_TRUE(BytesEqual("1 1\r\n 9\r\n", TestFile("01.in")));
  EXPECT_TRUE(panel_->ProblemText().isEmpty());
  panel_->SetCurrentTest(1);
  EXPECT_EQ(panel_->CurrentTest(), 1);

  // Another file's tests shown over an edit that cannot be written: the panel says it is lost.
  fs::rename(dir, kept);
  WriteBytes(dir, "not a folder");
  Type(panel_->InputEdit(), QStringLiteral("7"));
  panel_->SetSource(InSources("другая.c"));
  EXPECT_TRUE(panel_->ProblemText().contains(QStringLiteral("прежнего файла не сохранена")))
      << panel_->ProblemText().toStdString();
  EXPECT_TRUE(ui_.errorReports.empty());
}

// The tests' folder deleted during a check: told in the panel, never in the error report; an
// edit afterwards makes the folder again rather than failing.
TEST_F(TestsPanelTest, AFolderDeletedDuringARunIsToldInThePanel) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("loop"), QStringLiteral(""));
  AddTest(QStringLiteral("2 2"), QStringLiteral("4"));
  panel_->findChild<QDoubleSpinBox*>(QStringLiteral("TestTimeLimit"))->setValue(60);
  form.Action(QStringLiteral("MenuItemRunTests"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(form.TestsRunning(), 30000);
  fs::remove_all(TestsDir());
  form.StopTests();
  QTRY_VERIFY_WITH_TIMEOUT(!form.TestsRunning(), 10000);
  EXPECT_TRUE(panel_->ProblemText().contains(QStringLiteral("пропала во время проверки")))
      << panel_->ProblemText().toStdString();
  panel_->SetCurrentTest(0);
  panel_->SetCurrentTest(1);
  EXPECT_TRUE(panel_->ExpectedEdit()->toPlainText().isEmpty());
  Type(panel_->ExpectedEdit(), QStringLiteral("4"));
  EXPECT_TRUE(panel_->Flush());
  EXPECT_TRUE(BytesEqual("4\r\n", TestFile("02.out")));
  EXPECT_TRUE(ui_.errorReports.empty());
}

// A 2 MB input of 100,000 lines shows its beginning at once, with its size; "Показать всё" reads
// it whole. After a check the panel stays on the pupil's test rather than loading the large one.
TEST_F(TestsPanelTest, ALargeTestShowsItsBeginningAndTheRestOnRequest) {
  const fs::path dir = fs::u8path(InSources("задача 1_tests"));
  fs::create_directories(dir);
  WriteBytes(dir / "01.in", "1 1\n");
  WriteBytes(dir / "01.out", "2\n");
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "1 " + std::to_string(1000000 + i) + "          \n";
  ASSERT_GE(big.size(), 2000000u);
  WriteBytes(dir / "02.in", big);
  WriteBytes(dir / "02.out", "3\n");
  StartWithSource();
  form_->MenuItemTestsClick();
  ASSERT_EQ(panel_->TestCount(), 2);
  panel_->SetCurrentTest(1);
  EXPECT_TRUE(panel_->InputCut());
  EXPECT_FALSE(panel_->ExpectedCut());
  EXPECT_LE(panel_->InputEdit()->toPlainText().size(), 64 * 1024);
  EXPECT_TRUE(panel_->InputEdit()->toPlainText().startsWith(QStringLiteral("1 1000000 ")));
  EXPECT_TRUE(panel_->InputEdit()->isReadOnly());  // written back, it would cut the file
  const QLabel* note = panel_->findChild<QLabel*>(QStringLiteral("TestInputCutNote"));
  EXPECT_TRUE(note->isVisibleTo(panel_));
  EXPECT_TRUE(note->text().contains(QStringLiteral("64 КБ"))) << note->text().toStdString();
  EXPECT_TRUE(note->text().contains(QStringLiteral(" МБ"))) << note->text().toStdString();

  panel_->SetCurrentTest(0);
  RunAndWait();
  ASSERT_NE(panel_->ResultOf(1), nullptr);
  EXPECT_EQ(panel_->ResultOf(1)->verdict, testrun::Verdict::WrongAnswer);
  EXPECT_EQ(panel_->CurrentTest(), 0);

  panel_->SetCurrentTest(1);
  panel_->findChild<QPushButton*>(QStringLiteral("TestInputShowAll"))->click();
  EXPECT_FALSE(panel_->InputCut());
  EXPECT_FALSE(note->isVisibleTo(panel_));
  EXPECT_EQ(panel_->InputEdit()->toPlainText().size(), static_cast<qsizetype>(big.size()));
  EXPECT_FALSE(panel_->InputEdit()->isReadOnly());
  EXPECT_TRUE(BytesEqual(big, TestFile("02.in")));
}

// A wrong answer far into a large output: both sides show the region of the first difference,
// read from the expected file rather than from the beginning the editor holds.
TEST_F(TestsPanelTest, TheSidesOfALargeWrongAnswerShowTheRegionOfItsFirstDifference) {
  const fs::path dir = fs::u8path(InSources("задача 1_tests"));
  fs::create_directories(dir);
  std::string expected;
  std::string output;
  for (int i = 1; i <= 100000; ++i) {
    expected += std::to_string(i) + (i == 99999 ? " ожидалось" : "                ") + "\r\n";
    output += std::to_string(i) + (i == 99999 ? " получено" : "                ") + "\n";
  }
  WriteBytes(dir / "01.in", "1\n");
  WriteBytes(dir / "01.out", EncodeCp866(expected));
  StartWithSource();
  form_->MenuItemTestsClick();
  ASSERT_TRUE(panel_->ExpectedCut());
  testrun::TestResult wrong;
  wrong.verdict = testrun::Verdict::WrongAnswer;
  wrong.output = output;
  wrong.difference.equal = false;
  wrong.difference.expectedLineNumber = wrong.difference.actualLineNumber = 99999;
  const int run = panel_->StartRun(panel_->Tests());
  panel_->ShowResult(run, panel_->Tests()[0], wrong);
  panel_->FinishRun(run);
  const TestResultView* view = panel_->ResultView();
  EXPECT_EQ(view->ExpectedFirstShownLine(), 99988);
  EXPECT_EQ(view->ActualFirstShownLine(), 99988);
  EXPECT_TRUE(view->ExpectedSide()->toPlainText().startsWith(QStringLiteral("99989 ")));
  EXPECT_TRUE(view->ActualSide()->toPlainText().startsWith(QStringLiteral("99989 ")));
  EXPECT_EQ(view->MarkedExpectedLines(), std::vector<int>{10});
  EXPECT_EQ(view->MarkedActualLines(), std::vector<int>{10});
  EXPECT_EQ(view->ExpectedSide()->document()->findBlockByNumber(10).text(),
            QStringLiteral("99999 ожидалось"));
}

// The result line and the rows on a small screen: nothing widens the window past 1366 px, a
// row too long for the list has its whole text in its tooltip, and the folder is named and opened.
TEST_F(TestsPanelTest, TheResultLineFitsASmallScreenAndNamesTheFolder) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("2 3"), QStringLiteral("5"));
  form.SynEdit1->setText(QStringLiteral("int main( {\n"));
  RunAndWait();
  ASSERT_EQ(panel_->SummaryText(),
            QStringLiteral("Программа не собрана: ошибки во вкладке «Сообщения»"));
  form.MenuItemTestsClick();
  form.show();
  EXPECT_LE(form.minimumSizeHint().width(), 1366);
  EXPECT_LE(form.minimumSize().width(), 1366);

  const QLabel* link = panel_->FolderLink();
  EXPECT_TRUE(link->isVisibleTo(panel_));
  EXPECT_TRUE(link->text().contains(QStringLiteral("задача 1_tests")))
      << link->text().toStdString();
  QString opened;
  panel_->SetFolderOpener([&](const QString& dir) { opened = dir; });
  emit const_cast<QLabel*>(link)->linkActivated(QStringLiteral("folder"));
  EXPECT_EQ(fs::u8path(opened.toStdString()), TestsDir());

  testrun::TestResult crash;
  crash.verdict = testrun::Verdict::RuntimeError;
  crash.detail = "программа завершилась с кодом 3";
  crash.wallMs = 19;
  const int run = panel_->StartRun(panel_->Tests());
  panel_->ShowResult(run, panel_->Tests()[0], crash);
  EXPECT_EQ(panel_->RowText(0), QStringLiteral("Тест 1: Ошибка выполнения (19 мс)"));
  EXPECT_TRUE(panel_->RowToolTip(0).startsWith(panel_->RowText(0)));
  EXPECT_TRUE(panel_->RowToolTip(0).contains(QStringLiteral("кодом 3")));
  panel_->FinishRun(run);
}

// A theme switch gives every row shown the new theme's colour for its verdict.
TEST_F(TestsPanelTest, AThemeSwitchRecoloursEveryRow) {
  TForm1& form = StartWithSource();
  AddTest(QStringLiteral("1 1"), QStringLiteral("2"));
  AddTest(QStringLiteral("1 1"), QStringLiteral("3"));
  RunAndWait();
  const auto rowColour = [this](int row) {
    return panel_->findChild<QListWidget*>(QStringLiteral("TestList"))
        ->item(row)
        ->foreground()
        .color();
  };
  for (int i = 0; i < 2; ++i) {
    form.MenuItemDarkThemeClick();
    const TestColours colours = TestColoursFor(panel_->palette());
    EXPECT_EQ(rowColour(0), colours.accepted);
    EXPECT_EQ(rowColour(1), colours.failed);
  }
  ResetThemeForTesting();
}

}  // namespace
