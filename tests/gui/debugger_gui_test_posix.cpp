// The debugger in the main window with the real g++ and gdb, in a folder with blanks and Cyrillic
// letters: breakpoints, steps and what they changed, a watch, recursion, input through the
// program's console, a crash at its line, and no process left after the stop.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <climits>
#include <filesystem>

#include "editor/debug_marks.h"
#include "editor/diagnostic_marks.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "forms/debugging/debug_panels.h"
#include "forms/panels/message_panel.h"
#include "platform/debug_console.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/processes_posix.h"

namespace {

namespace fs = std::filesystem;

// Line numbers below refer to this text.
constexpr const char* kProgram =
    "#include <cstdio>\r\n"                           // 1
    "volatile int divisor = 0;\r\n"                   // 2
    "int fact(int n) {\r\n"                           // 3
    "  if (n <= 1)\r\n"                               // 4
    "    return 1;\r\n"                               // 5
    "  return n * fact(n - 1);\r\n"                   // 6
    "}\r\n"                                           // 7
    "int main() {\r\n"                                // 8
    "  int sum = 0;\r\n"                              // 9
    "  for (int i = 1; i <= 4; i++) {\r\n"            // 10
    "    sum += i;\r\n"                               // 11
    "  }\r\n"                                         // 12
    "  int n = 0;\r\n"                                // 13
    "  std::scanf(\"%d\", &n);\r\n"                   // 14
    "  int f = fact(3);\r\n"                          // 15
    "  std::printf(\"%d %d %d\\n\", sum, n, f);\r\n"  // 16
    "  return sum / divisor;\r\n"                     // 17
    "}\r\n";                                          // 18

// The program's console: a pseudo-terminal of the test's own, in place of the terminal window.
class TestConsole : public platform::DebugConsole {
 public:
  explicit TestConsole(int* master) : master_(master) {}
  ~TestConsole() override { Close(); }
  void Open(const std::string&) override {
    *master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(*master_);
    ::unlockpt(*master_);
    name_ = ::ptsname(*master_);
    // Its terminal side stays open, so that the program's output waits here.
    terminal_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
  }
  std::optional<std::string> Device() override { return name_; }
  void Close() override {
    if (terminal_ >= 0) ::close(terminal_);
    terminal_ = -1;
  }

 private:
  int* master_;
  std::string name_;
  int terminal_ = -1;
};

std::string ReadConsole(int master) {
  std::string text;
  pollfd ready{master, POLLIN, 0};
  while (::poll(&ready, 1, 200) > 0) {
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

class DebuggerGuiTest : public testsupport::MainWindowTest {
 protected:
  ~DebuggerGuiTest() override {
    if (master_ >= 0) ::close(master_);
  }

  TForm1& StartDebuggable() {
    source_ = InSources("урок 1.cpp");
    testsupport::WriteBytes(fs::u8path(source_), kProgram);
    TForm1& form = Start({source_});
    form.SetToolRunnerForTesting(nullptr);  // the real g++
    form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
    return form;
  }

  void Trigger(const char* action) {
    QAction* command = form_->Action(QString::fromLatin1(action));
    ASSERT_NE(command, nullptr) << action;
    command->trigger();
  }
  void Caret(int line) { form_->SynEdit1->setCursorPosition(line - 1, 0); }
  // Waits (bounded) until the status bar shows a text starting with `start`.
  bool StatusStarts(const QString& start) {
    return QTest::qWaitFor([&] { return form_->StatusBarText().startsWith(start); }, 20000);
  }
  QString Value(const QString& name) const {
    QTreeWidget* tree = form_->DebugPanels1->Variables();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i)->text(1);
    }
    return QStringLiteral("<none>");
  }
  bool Changed(const QString& name) const {
    QTreeWidget* tree = form_->DebugPanels1->Variables();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree->topLevelItem(i);
      if (item->text(0) == name) return item->background(1).style() != Qt::NoBrush;
    }
    return false;
  }
  int Arrow() const { return debug_marks::CurrentLine(*form_->SynEdit1) + 1; }
  QString Note(int line) const { return debug_marks::LineNote(*form_->SynEdit1, line - 1); }
  // A click in the breakpoint margin beside `line`.
  void ClickMargin(int line) {
    EditorComponent& editor = *form_->SynEdit1;
    const long position = Sci(editor, Sb::SCI_POSITIONFROMLINE, line - 1);
    const int y = static_cast<int>(Sci(editor, Sb::SCI_POINTYFROMPOSITION, 0, position)) + 3;
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(5, y));
  }

  std::string source_;
  int master_ = -1;
};

TEST_F(DebuggerGuiTest, BreakStepWatchRecursionInputCrashAndStopWithTheRealGdb) {
  TForm1& form = StartDebuggable();
  form.resize(1200, 800);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const std::string program = fs::weakly_canonical(fs::u8path(InSources("урок 1"))).string();

  // A breakpoint by F2 in the loop, one by a click in the margin in the recursion's base case.
  Caret(11);
  Trigger("MenuItemDebugBreakpoint");
  ClickMargin(5);
  EXPECT_EQ(debug_marks::BreakpointLines(*form.SynEdit1), (std::vector<int>{4, 10}));
  // The dots move with their lines as lines are inserted above.
  form.SynEdit1->setCursorPosition(0, 0);
  form.SynEdit1->insert(QStringLiteral("// урок\r\n"));
  EXPECT_EQ(debug_marks::BreakpointLines(*form.SynEdit1), (std::vector<int>{5, 11}));
  form.SynEdit1->undo();
  EXPECT_EQ(debug_marks::BreakpointLines(*form.SynEdit1), (std::vector<int>{4, 10}));

  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Остановка в точке останова")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Остановка в точке останова: строка 11, функция main"));
  EXPECT_TRUE(form.DebugPanels1->isVisible());
  EXPECT_TRUE(form.SynEdit1->isReadOnly());
  EXPECT_EQ(Arrow(), 11);
  EXPECT_EQ(Value("i"), "1");
  EXPECT_EQ(Value("sum"), "0");

  // Typing asks; "Нет" keeps the text and the debugging.
  const QString text = form.SynEdit1->text();
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_X);
  EXPECT_EQ(ui_.endDebuggingQuestions, 1);
  EXPECT_EQ(form.SynEdit1->text(), text);
  EXPECT_TRUE(form.Debugging());

  // Steps: the values the line changed, in the panel (highlighted) and under the line.
  Trigger("MenuItemDebugStepOver");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Arrow() == 10; }, 20000));
  EXPECT_EQ(Value("sum"), "1");
  EXPECT_TRUE(Changed("sum"));
  EXPECT_FALSE(Changed("i"));
  EXPECT_EQ(Note(11), "sum = 1");
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Шаг выполнен: строка 10, функция main"));
  Trigger("MenuItemDebugStepOver");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Arrow() == 11; }, 20000));
  EXPECT_EQ(Value("i"), "2");
  EXPECT_EQ(Note(10), "i = 2");
  EXPECT_EQ(Note(11), "");

  // A watch follows an expression from stop to stop.
  form.DebugPanels1->WatchInput()->setText(QStringLiteral("sum * 10"));
  QTest::keyClick(form.DebugPanels1->WatchInput(), Qt::Key_Return);
  QTreeWidget* watches = form.DebugPanels1->Watches();
  ASSERT_EQ(watches->topLevelItemCount(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return watches->topLevelItem(0)->text(1) == "10"; }, 20000));
  Trigger("MenuItemDebugStepOver");
  ASSERT_TRUE(QTest::qWaitFor([&] { return watches->topLevelItem(0)->text(1) == "30"; }, 20000));
  EXPECT_EQ(Value("sum"), "3");
  // The changed watch stands out; the value column takes the panel's width.
  EXPECT_NE(watches->topLevelItem(0)->background(1).style(), Qt::NoBrush);
  QTreeWidget* variables = form.DebugPanels1->Variables();
  EXPECT_GT(variables->columnWidth(1), variables->viewport()->width() / 3);

  // Off the loop's breakpoint; the program then waits for its number in the console.
  Caret(11);
  Trigger("MenuItemDebugBreakpoint");
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа ждёт ввода в консоли")));
  ASSERT_EQ(::write(master_, "7\n", 2), 2);

  // Three frames of fact in the stack; another frame chosen shows its line and variables.
  ASSERT_TRUE(StatusStarts(QStringLiteral("Остановка в точке останова: строка 5")));
  QListWidget* stack = form.DebugPanels1->Stack();
  ASSERT_EQ(stack->count(), 4);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(stack->item(row)->text().startsWith("fact("));
  EXPECT_TRUE(stack->item(0)->text().startsWith("fact(n=1) — строка 5"))
      << stack->item(0)->text().toStdString();
  EXPECT_TRUE(stack->item(2)->text().startsWith("fact(n=3) — строка 6"))
      << stack->item(2)->text().toStdString();
  EXPECT_TRUE(stack->item(3)->text().startsWith("main("));
  EXPECT_EQ(Value("n"), "1");
  stack->setCurrentRow(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value("n") == "3"; }, 20000));
  EXPECT_EQ(Arrow(), 6);
  // Shift+F8 leaves the innermost call, not the one looked at: fact(1) returns into fact(2).
  Trigger("MenuItemDebugStepOut");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Выполнен выход из функции")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Выполнен выход из функции (она вернула 1): строка 6, функция fact"));
  EXPECT_EQ(Value("n"), "2");
  EXPECT_EQ(stack->count(), 3);

  // Off the base case: the division by zero stops at its line, explained.
  ClickMargin(5);
  EXPECT_TRUE(debug_marks::BreakpointLines(*form.SynEdit1).empty());
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа аварийно остановлена")));
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Программа аварийно остановлена (строка 17, функция main): "
                           "целочисленное деление на ноль: проверьте делители (SIGFPE)"));
  EXPECT_EQ(Arrow(), 17);
  EXPECT_TRUE(form.MessagePanel1->Texts().join("\n").contains("деление на ноль"));
  EXPECT_NE(ReadConsole(master_).find("10 7 6"), std::string::npos);
  EXPECT_EQ(testsupport::ProcessesRunning(program), 1);

  // The stop (Ctrl+F2) ends the program and gdb; the text is the pupil's again.
  Trigger("MenuItemStopProgram");
  EXPECT_FALSE(form.Debugging());
  EXPECT_FALSE(form.SynEdit1->isReadOnly());
  EXPECT_FALSE(form.DebugPanels1->isVisible());
  EXPECT_EQ(Arrow(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::ProcessesRunning(program) == 0; }, 5000));
}

TEST_F(DebuggerGuiTest, TheProgramsEndIsToldWithItsExitCodeAndGdbEnds) {
  source_ = InSources("конец.cpp");
  testsupport::WriteBytes(fs::u8path(source_),
                          "int main() {\r\n  int x = 40;\r\n  return x - 1;\r\n}\r\n");
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа завершилась")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Программа завершилась с кодом 39"));
  EXPECT_FALSE(form.Debugging());
  EXPECT_FALSE(form.SynEdit1->isReadOnly());
}

// A stand-in for gdb that answers every command but the program's start, where it keeps
// silent, ends or refuses, as a hung, crashed or unwilling gdb does.
std::string GdbStandIn(const std::string& path, const std::string& onRun) {
  const std::string script =
      "#!/bin/sh\n"
      "while IFS= read -r line; do\n"
      "  token=${line%%[!0-9]*}\n"
      "  case \"${line#$token}\" in\n"
      "    -exec-run*) " + onRun + " ;;\n"
      "    *) printf '%s^done\\n(gdb)\\n' \"$token\" ;;\n"
      "  esac\n"
      "done\n";
  testsupport::WriteBytes(fs::u8path(path), script);
  fs::permissions(fs::u8path(path), fs::perms::owner_all);
  return path;
}

TEST_F(DebuggerGuiTest, AGdbThatHangsDiesOrRefusesEndsTheSessionWithTheWindowAlive) {
  struct Case {
    const char* onRun;
    QString told;
  };
  const Case cases[] = {
      {":", QStringLiteral("Отладчик gdb не ответил за 0,8 с на команду «-exec-run». "
                           "Отладка остановлена.")},
      {"exit 3", QStringLiteral("Отладчик gdb неожиданно завершил работу. Отладка остановлена.")},
      {"printf '%s^error,msg=\"No executable file specified.\"\\n' \"$token\"",
       QStringLiteral("Отладчик gdb не запустил программу: Отладчик сообщает: No executable "
                      "file specified. Отладка остановлена.")},
  };
  TForm1& form = StartDebuggable();
  form.SetGdbBoundForTesting(std::chrono::milliseconds(800));
  form.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onRun);
    form.SetGdbForTesting(GdbStandIn(InSources("gdb stand-in"), c.onRun));
    Trigger("MenuItemDebugStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusBarText() == c.told; }, 20000))
        << form.StatusBarText().toStdString();
    EXPECT_TRUE(form.MessagePanel1->Texts().join("\n").contains(c.told));
    // The window lives on, out of debugging, the text writable; the next start starts.
    QTest::qWait(50);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Debugging());
    EXPECT_FALSE(form.SynEdit1->isReadOnly());
  }
}

// An endless loop: line numbers below refer to this text.
constexpr const char* kEndless =
    "#include <cstdio>\r\n"               // 1
    "int main() {\r\n"                    // 2
    "  volatile int n = 0;\r\n"           // 3
    "  long spins = 0;\r\n"               // 4
    "  while (n == 0) {\r\n"              // 5
    "    spins++;\r\n"                    // 6
    "  }\r\n"                             // 7
    "  std::printf(\"%ld\\n\", spins);\r\n"  // 8
    "}\r\n";                              // 9

TEST_F(DebuggerGuiTest, AStepStartsThePauseStopsALoopAndTheWindowKeepsTheKeyboard) {
  source_ = InSources("петля.cpp");
  testsupport::WriteBytes(fs::u8path(source_), kEndless);
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The program's console takes the keyboard, as the terminal does when it opens.
  QWidget console;
  console.setWindowTitle(QStringLiteral("консоль"));
  console.show();
  const auto consoleActive = [&] {
    console.activateWindow();
    return QTest::qWaitForWindowActive(&console);
  };
  // After a stop the main window is active and a key goes to the editor (the caret moves).
  const auto keyboardBack = [&] {
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }, 5000)) {
      return ::testing::AssertionFailure() << "the main window is not active";
    }
    if (QApplication::focusWidget() != form.SynEdit1) {
      return ::testing::AssertionFailure() << "the editor has no focus";
    }
    int line = 0;
    int index = 0;
    form.SynEdit1->getCursorPosition(&line, &index);
    QTest::keyClick(QApplication::focusWidget(), line == 0 ? Qt::Key_Down : Qt::Key_Up);
    int after = 0;
    form.SynEdit1->getCursorPosition(&after, &index);
    if (after == line) return ::testing::AssertionFailure() << "the key did not reach the editor";
    return ::testing::AssertionSuccess();
  };

  // F8 before F6 starts the debugging, stopped at main's first line.
  ASSERT_TRUE(consoleActive());
  Trigger("MenuItemDebugStepOver");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Отладка начата")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Отладка начата, программа стоит в начале: строка 3, функция main"));
  EXPECT_EQ(Arrow(), 3);
  EXPECT_TRUE(keyboardBack());
  // Shift+F8 in main is refused in Russian.
  Trigger("MenuItemDebugStepOut");
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Из функции main выйти нельзя: она первая, её вызвала не ваша программа"));
  EXPECT_TRUE(form.Debugging());

  // Running on into the loop: the steps say how to stop it.
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа выполняется")));
  for (const char* step : {"MenuItemDebugStepOver", "MenuItemDebugStepInto", "MenuItemDebugStepOut",
                           "MenuItemDebugRunToCaret"}) {
    Trigger(step);
    EXPECT_EQ(form.StatusBarText(),
              QStringLiteral("Программа выполняется: прервите её (Ctrl+F6) или дождитесь точки "
                             "останова"))
        << step;
  }
  // Ctrl+F6 stops it in the loop, shown at its line, the keyboard back in the window.
  ASSERT_TRUE(consoleActive());
  Trigger("MenuItemDebugPause");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа остановлена по вашей команде")))
      << form.StatusBarText().toStdString();
  EXPECT_TRUE(Arrow() == 5 || Arrow() == 6) << Arrow();
  EXPECT_TRUE(keyboardBack());
  // And a step goes on from there, in the loop.
  Trigger("MenuItemDebugStepOver");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Шаг выполнен"))) << form.StatusBarText().toStdString();
  EXPECT_TRUE(Arrow() == 5 || Arrow() == 6) << Arrow();
  Trigger("MenuItemStopProgram");
  EXPECT_FALSE(form.Debugging());
}

TEST_F(DebuggerGuiTest, RunToTheCaretInAFolderWithBlanksCyrillicLettersAndAQuote) {
  fs::create_directories(fs::u8path(InSources("Мои \"программы\"/Урок 7")));
  source_ = InSources("Мои \"программы\"/Урок 7/-урок.cpp");
  testsupport::WriteBytes(fs::u8path(source_), kProgram);
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  form.show();
  Caret(9);
  Trigger("MenuItemDebugBreakpoint");
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Остановка в точке останова")))
      << form.StatusBarText().toStdString();
  Caret(13);
  Trigger("MenuItemDebugRunToCaret");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа дошла до строки с курсором")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(form.StatusBarText(),
            QStringLiteral("Программа дошла до строки с курсором: строка 13, функция main"));
  EXPECT_EQ(Arrow(), 13);
  EXPECT_EQ(Value("sum"), "10");
  Trigger("MenuItemStopProgram");
}

TEST_F(DebuggerGuiTest, F6ReusesTheDebugBuildOfAnUnchangedText) {
  source_ = InSources("снова.cpp");
  testsupport::WriteBytes(fs::u8path(source_),
                          "int main() {\r\n  int x = 40;\r\n  return x - 1;\r\n}\r\n");
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  const fs::path program = fs::u8path(InSources("снова"));
  const auto debugRun = [&](const QString& ending) {
    Trigger("MenuItemDebugStart");
    return QTest::qWaitFor([&] { return form.StatusBarText() == ending; }, 20000);
  };
  ASSERT_TRUE(debugRun(QStringLiteral("Программа завершилась с кодом 39")))
      << form.StatusBarText().toStdString();
  const auto built = fs::last_write_time(program);
  // Unchanged: the same program is debugged again, not built anew.
  ASSERT_TRUE(debugRun(QStringLiteral("Программа завершилась с кодом 39")))
      << form.StatusBarText().toStdString();
  EXPECT_EQ(fs::last_write_time(program), built);
  EXPECT_TRUE(form.MessagePanel1->Texts().join("\n").contains("Программа завершилась с кодом 39"));
  // Changed: built again.
  form.SynEdit1->setCursorPosition(1, 11);
  form.SynEdit1->insert(QStringLiteral("1"));  // int x = 410
  ASSERT_TRUE(debugRun(QStringLiteral("Программа завершилась с кодом 153")))
      << form.StatusBarText().toStdString();
  EXPECT_NE(fs::last_write_time(program), built);
}

TEST_F(DebuggerGuiTest, AnErrorMarkLeadsToItsMessageNeverToABreakpointAndGoesWithAnEdit) {
  source_ = InSources("ошибка.cpp");
  testsupport::WriteBytes(fs::u8path(source_),
                          "int main() {\r\n  int x = 1;\r\n  x = y + 1;\r\n  return x;\r\n}\r\n");
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  form.resize(1000, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(QTest::qWaitFor([&] { return diagnostic_marks::HasMark(*form.SynEdit1, 2); }, 20000));
  EXPECT_FALSE(form.Debugging());
  form.MessagePanel1->List()->setCurrentIndex({});
  ClickMargin(3);
  EXPECT_TRUE(debug_marks::BreakpointLines(*form.SynEdit1).empty());
  const QModelIndex current = form.MessagePanel1->List()->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_TRUE(current.data().toString().contains("y")) << current.data().toString().toStdString();
  // Mended, the line loses its mark; a click there is a breakpoint again.
  form.SynEdit1->setCursorPosition(2, 6);
  form.SynEdit1->setFocus();
  QTest::keyClick(form.SynEdit1, Qt::Key_Delete);
  QTest::keyClick(form.SynEdit1, Qt::Key_X);
  EXPECT_FALSE(diagnostic_marks::HasMark(*form.SynEdit1, 2));
  ClickMargin(3);
  EXPECT_EQ(debug_marks::BreakpointLines(*form.SynEdit1), std::vector<int>{2});
}

TEST_F(DebuggerGuiTest, AStoppedProgramKilledFromOutsideIsToldAtOnce) {
  source_ = InSources("убитая.cpp");
  testsupport::WriteBytes(fs::u8path(source_),
                          "int main() {\r\n  int x = 40;\r\n  return x - 1;\r\n}\r\n");
  TForm1& form = Start({source_});
  form.SetToolRunnerForTesting(nullptr);
  form.SetDebugConsoleForTesting([this] { return std::make_unique<TestConsole>(&master_); });
  Caret(3);
  Trigger("MenuItemDebugBreakpoint");
  Trigger("MenuItemDebugStart");
  ASSERT_TRUE(StatusStarts(QStringLiteral("Остановка в точке останова")))
      << form.StatusBarText().toStdString();
  const std::string program = fs::weakly_canonical(fs::u8path(InSources("убитая"))).string();
  const std::vector<long> ids = testsupport::ProcessIdsRunning(program);
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_EQ(::kill(static_cast<pid_t>(ids[0]), SIGKILL), 0);
  ASSERT_TRUE(StatusStarts(QStringLiteral("Программа завершена извне")))
      << form.StatusBarText().toStdString();
  EXPECT_FALSE(form.Debugging());
  EXPECT_FALSE(form.SynEdit1->isReadOnly());
}

TEST_F(DebuggerGuiTest, TheDebugCommandsNameTheirKeys) {
  TForm1& form = Start();
  const std::pair<const char*, const char*> keys[] = {
      {"MenuItemDebugStart", "F6"},           {"MenuItemDebugStepInto", "F7"},
      {"MenuItemDebugStepOver", "F8"},        {"MenuItemDebugStepOut", "Shift+F8"},
      {"MenuItemDebugRunToCaret", "Ctrl+F8"}, {"MenuItemDebugBreakpoint", "F2"},
      {"MenuItemDebugStop", "Ctrl+F2"},       {"MenuItemDebugPause", "Ctrl+F6"},
  };
  for (const auto& [name, key] : keys) {
    QAction* action = form.Action(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral("(%1)").arg(QLatin1String(key))))
        << name << ": " << action->toolTip().toStdString();
  }
  // Without a debugging, the pause and the stop do nothing but say so.
  form.Action(QStringLiteral("MenuItemDebugPause"))->trigger();
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Отладка не идёт."));
  form.Action(QStringLiteral("MenuItemDebugStop"))->trigger();
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Отладка не идёт."));
}

}  // namespace
