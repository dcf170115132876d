// The main window's controls, menus and command bindings as laid out.
#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/ui_seam.h"
#include "tests/gui/main_window_fixture.h"

namespace {

// Adds nothing to the fixture except a suite name. GoogleTest builds a new fixture object for each
// test, so the base destructor has destroyed one test's windows before the next test starts.
class LayoutTest : public testsupport::MainWindowTest {};

// Finds each control by its object name and compares it with a table row. Positions are relative
// to the control's parent widget, so they do not depend on where the window stands.
TEST_F(LayoutTest, ToolbarControlsHaveTheirPlacesHintsAndNames) {
  TForm1& form = Start();
  // The hint, and the key of the command in brackets.
  struct Row {
    const char* name;
    QPoint pos;
    const char* hint;
  } rows[] = {
      {"SpeedButton10", {0, 5}, "Шаблон программы"},
      {"SpeedButton5", {32, 5}, "Шаблон программы"},
      {"SpeedButton6", {64, 5}, "Открыть (Ctrl+O)"},
      {"SpeedButton4", {96, 4}, "Сохранить файл (Ctrl+S)"},
      {"SpeedButton3", {128, 4}, "Сохранить как (Ctrl+Shift+S)"},
      {"SpeedButton9", {168, 4}, "Настройка"},
      {"SpeedButton1", {208, 3}, "Компилировать (F9)"},
      {"SpeedButton8", {240, 5}, "Компилировать с помощью bat-файла (Shift+F9)"},
      {"SpeedButton2", {280, 5}, "Запустить (F5)"},
      {"SpeedButton11", {312, 4}, "Запустить (Shift+F5)"},
      {"RadioButton1", {352, 3}, "Файл СИ"},
      {"RadioButton2", {352, 20}, "Файл С++"},
      {"RadioButton3", {400, 3}, "Заголовочный файл"},
      {"CheckBox1", {440, 3}, "Очистить от отладочной информации"},
      {"CheckBox2", {440, 20}, "Сжать программу архиватором upx"},
      {"Button2", {528, 4}, "Увеличить шрифт (Ctrl+=)"},
      {"Button3", {560, 4}, "Уменьшить шрифр (Ctrl+-)"},
      {"Button4", {632, 5}, "Из кодировки CP866 в кодировку UTF8"},
      {"Button1", {776, 5}, "Из кодировки CP1251 в кодировку UTF8"},
      {"SpeedButton7", {912, 8}, "Компилировать и запустить (Ctrl+F9)"},
  };
  // The trace puts the control's name into each failure message; without it a wrong position in
  // the loop could not be tied to a row.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The search goes down through all descendants of Panel1 only, so a control of the same name
    // elsewhere in the window would not count.
    auto* widget = form.Panel1->findChild<QWidget*>(QLatin1String(row.name));
    // Stops the whole test, because the lines below dereference the pointer.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->pos(), row.pos);
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.hint));
    // Fails only for a tool button whose accessible name is empty. For any other widget the cast
    // gives null and the condition is false, so check boxes and radio buttons pass without one.
    EXPECT_FALSE(widget->accessibleName().isEmpty() && qobject_cast<QToolButton*>(widget));
    // Size and picture are checked for tool buttons alone; the other rows skip this block.
    if (auto* speed = qobject_cast<QToolButton*>(widget)) {
      EXPECT_EQ(speed->size(), QSize(30, 30));
      EXPECT_FALSE(speed->icon().isNull());
    }
  }
  EXPECT_EQ(form.RadioButton1->text(), QStringLiteral("С"));
  EXPECT_EQ(form.RadioButton2->text(), QStringLiteral("С++"));
  EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("Очистить"));
  EXPECT_EQ(form.CheckBox2->text(), QStringLiteral("Сжать"));
  // The label's place depends on the panel's width, so the window gets a fixed size and is shown,
  // and the pending layout events are run, before the geometry is read.
  form.resize(1000, 600);
  form.show();
  QApplication::processEvents();
  // QRect::right() is the last column inside the rectangle, not the one after it. In a panel 1000
  // wide with a frame of 1 the expected value is 1000 - 1 - 1 = 998.
  EXPECT_EQ(form.Label1->geometry().right(), form.Panel1->width() - 1 - form.Panel1->frameWidth())
      << "the version label sits at the toolbar's right edge";
}

// One expected menu entry: the object name the action is found by, and its visible text in UTF-8.
struct MenuExpectation {
  const char* name;
  const char* caption;  // "-" for a separator
};

// Compares a menu with its table entry by entry, order included. The icon check is an exclusive
// choice: a checkable action must have no icon, and any other action that is not a separator must
// have one. A new menu item therefore needs both a row here and a picture or a check mark.
void ExpectMenu(const QList<QAction*>& actions, const std::vector<MenuExpectation>& expected) {
  // Must stay ahead of the loop, which indexes both lists with one counter. A failed ASSERT
  // returns from this helper only, so the calling test still goes on to its next menu.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(actions[i]->objectName(), QLatin1String(expected[i].name));
    // Wrapped in std::string so that the characters are compared; == on two char pointers would
    // compare addresses.
    if (std::string(expected[i].caption) == "-") {
      EXPECT_TRUE(actions[i]->isSeparator());
    } else {
      // The text is compared whole, so a tab with a key after it or a blank at the end of a
      // caption counts too.
      EXPECT_EQ(actions[i]->text(), QString::fromUtf8(expected[i].caption));
      // A check item shows its check mark where the others show their picture.
      EXPECT_NE(actions[i]->icon().isNull(), !actions[i]->isCheckable());
    }
  }
}

// Checks the menu bar's captions first, then each menu's content by its position in the bar.
// Inserting a menu shifts the indexes of those after it.
TEST_F(LayoutTest, MainMenuHasEveryItemInOrder) {
  TForm1& form = Start();
  const QList<QAction*> menus = form.menuBar()->actions();
  // Guards the indexing of menus below: with fewer than seven the loop would read past the end.
  ASSERT_EQ(menus.size(), 7);
  const char* captions[] = {"Файл", "Правка", "Вставить", "Запуск", "Отладка", "Сервис", "Справка"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(menus[i]->text(), QString::fromUtf8(captions[i]));
  // Started without arguments, the window is expected to have "first.cpp" as the caption of its
  // first File item.
  ExpectMenu(menus[0]->menu()->actions(),
             {{"MenuItem25", "first.cpp"}, {"Separator1", "-"}, {"MenuItem19", "Создать"},
              {"MenuItem20", "Открыть"}, {"MenuItem21", "Сохранить"},
              {"MenuItem22", "Сохранить Как"},
              {"MenuItemRecoveryCopies", "Несохранённые копии..."},
              {"MenuItemPrint", "Печать..."}, {"MenuItemSavePdf", "Сохранить как PDF..."},
              {"MenuItemRecent", "Недавние файлы"},
              {"Separator2", "-"}, {"MenuItem23", "Выход"}});
  // The expected captions hold no keys. The shortcuts of these actions are set apart from the text
  // and are compared in ShortcutsShowInTheirMenuItems.
  ExpectMenu(menus[1]->menu()->actions(),
             {{"MenuItem32", "Отменить"}, {"MenuItem33", "Повторить"}, {"Separator6", "-"},
              {"MenuItem34", "Вырезать"}, {"MenuItem35", "Копировать"},
              {"MenuItem36", "Вставить"}, {"MenuItem38", "Удалить"}, {"Separator7", "-"},
              {"MenuItem37", "Выделить Все"}, {"SeparatorFormat", "-"},
              {"MenuItemFormatCode", "Выровнять код"}, {"SeparatorFind", "-"},
              {"MenuItemFind", "Найти..."}, {"MenuItemFindNext", "Найти далее"},
              {"MenuItemFindPrevious", "Найти ранее"}, {"MenuItemReplace", "Заменить..."},
              {"MenuItemGoToLine", "Перейти к строке..."}});
  ExpectMenu(menus[2]->menu()->actions(),
             {{"MenuItem44", "#include <iostream>"}, {"MenuItem47", "#include <stdio.h>"},
              {"Separator9", "-"}, {"MenuItem45", "using namespace std;"},
              {"Separator10", "-"}, {"MenuItem46", "Main()"}, {"Separator11", "-"},
              {"MenuItem48", "IF"}, {"MenuItem49", "IF ELSE"}, {"Separator12", "-"},
              {"MenuItem50", "FOR"}, {"MenuItem51", "WHILE"}, {"MenuItem52", "DO WHILE"},
              {"Separator13", "-"}, {"MenuItem53", "Одномерный массив"}});
  // The two stop commands are separate items, one for the running program and one for the build,
  // and both must be present whether or not anything is running.
  ExpectMenu(menus[3]->menu()->actions(),
             {{"MenuItem39", "Компилировать"}, {"MenuItem40", "Компилировать с помощью bat-файла"},
              {"Separator14", "-"}, {"MenuItem41", "Запустить"},
              {"MenuItem57", "Запустить с помощью bat-файла"},
              {"MenuItemCompileRun", "Компилировать и запустить"},
              {"SeparatorStop", "-"},
              {"MenuItemStopProgram", "Остановить программу"},
              {"MenuItemStopBuild", "Остановить сборку"},
              {"SeparatorMessages", "-"},
              {"MenuItemMessages", "Сообщения компилятора"},
              {"MenuItemNextMessage", "Следующее сообщение"},
              {"MenuItemPreviousMessage", "Предыдущее сообщение"},
              {"SeparatorTests", "-"},
              {"MenuItemRunTests", "Проверить на тестах"},
              {"MenuItemTests", "Тесты"},
              {"SeparatorHoldAfterRun", "-"},
              {"MenuItemHoldAfterRun", "Ждать клавишу после завершения программы"},
              {"MenuItemCompilerWarnings", "Предупреждения компилятора"}});
  // In the last row the key is part of the caption: Qt draws the text after a tab in the shortcut
  // column but registers no shortcut for it.
  ExpectMenu(menus[4]->menu()->actions(),
             {{"MenuItemDebugStart", "Начать отладку / продолжить"},
              {"MenuItemDebugStepInto", "Шаг с заходом в функцию"},
              {"MenuItemDebugStepOver", "Шаг"},
              {"MenuItemDebugStepOut", "Выйти из функции"},
              {"MenuItemDebugRunToCaret", "Выполнить до курсора"},
              {"MenuItemDebugPause", "Прервать"},
              {"SeparatorDebug1", "-"},
              {"MenuItemDebugBreakpoint", "Точка останова"},
              {"SeparatorDebug2", "-"},
              {"MenuItemDebugStop", "Остановить отладку\tCtrl+F2"}});
  // The caption of MenuItem43 ends in a blank while that of MenuItem42 does not; trimming either
  // table or menu alone breaks the match.
  ExpectMenu(menus[5]->menu()->actions(),
             {{"MenuItem24", "Настройки"}, {"MenuItem54", "Список ключевый слов"},
              {"Separator3", "-"}, {"MenuItem26", "Увеличить шрифт"},
              {"MenuItem27", "Уменьшить шрифт"}, {"MenuItemNormalSize", "Обычный размер шрифта"},
              {"MenuItemDarkTheme", "Тёмная тема"}, {"Separator5", "-"},
              {"MenuItem31", "Экспорт в HTML"}, {"Separator8", "-"},
              {"MenuItem42", "Изменить кодировку из CP866 в UTF8"},
              {"MenuItem43", "Изменить кодировку из CP1251 в UTF8 "},
              {"SeparatorEditing", "-"}, {"MenuItemFormatStyle", "Стиль выравнивания кода"},
              {"MenuItemAutoClose", "Закрывать скобки и кавычки"}});
  ExpectMenu(menus[6]->menu()->actions(),
             {{"MenuItem29", "О программе Velmor"}, {"MenuItem30", "Автор"}});
}

// Some separators here carry names like those of commands: MenuItem10, MenuItem7 and MenuItem8.
// Only the "-" in the caption column tells ExpectMenu to treat them as separators.
TEST_F(LayoutTest, ContextMenuHasEveryItemInOrder) {
  TForm1& form = Start();
  ExpectMenu(form.PopupMenu1->actions(),
             {{"MenuItem3", "Вырезать"}, {"MenuItem4", "Копировать"}, {"MenuItem5", "Вставить"},
              {"MenuItem28", "Удалить"}, {"Separator4", "-"}, {"MenuItem6", "Выделить Всё"},
              {"MenuItem10", "-"}, {"MenuItem55", "Компилировать"},
              {"MenuItem9", "Компилировать с помощью bat-файла"}, {"Separator15", "-"},
              {"MenuItem11", "Запустить"}, {"MenuItem56", "Запустить с помощью bat-файла"},
              {"MenuItem7", "-"}, {"MenuItem1", "Отменить"}, {"MenuItem2", "Повторить"},
              {"MenuItem8", "-"}, {"MenuItem12", "Остановить программу при закрытии"}});
}

// Walks the size across zero and back, using a button and a menu item in each direction: 1, 0, -1,
// then 0 and 1 again. A lower limit added to the commands would fail at the second step.
TEST_F(LayoutTest, FontCommandsStepByOnePointWithoutBounds) {
  TForm1& form = Start();
  form.SynEdit1->SetFontSize(1);
  form.Button3->click();
  EXPECT_EQ(form.SynEdit1->FontSize(), 0);
  form.Action(QStringLiteral("MenuItem27"))->trigger();
  EXPECT_EQ(form.SynEdit1->FontSize(), -1);
  form.Button2->click();
  form.Action(QStringLiteral("MenuItem26"))->trigger();
  EXPECT_EQ(form.SynEdit1->FontSize(), 1);
}

// Sends real key events to the editor. From a size of 10 the expected course is 11, then 9 after
// two minuses, then still 9. On the main keyboard only Ctrl with Key_Plus is tried; Ctrl+= and
// Ctrl+- are shortcuts of the same font items and do belong to that keyboard.
TEST_F(LayoutTest, CtrlKeypadPlusAndMinusChangeTheFontButMainKeyboardKeysDoNot) {
  TForm1& form = Start();
  form.show();
  form.activateWindow();
  form.SynEdit1->setFocus();
  // Qt matches shortcuts against the active window, so without activation the key clicks below
  // could miss their actions and fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const int size = form.SynEdit1->FontSize();
  // KeypadModifier is what tells the keypad's plus from the main one; the key code is the same for
  // both.
  QTest::keyClick(form.SynEdit1, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(form.SynEdit1->FontSize(), size + 1);
  QTest::keyClick(form.SynEdit1, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  // Two steps down from size + 1, so the result lies below the starting size and cannot be
  // mistaken for a mere return to it.
  QTest::keyClick(form.SynEdit1, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(form.SynEdit1->FontSize(), size - 1);
  QTest::keyClick(form.SynEdit1, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(form.SynEdit1->FontSize(), size - 1);
}

// Uses one clipboard through the whole sequence, and mixes items of the main menu with those of
// the context menu (MenuItem4, MenuItem28, MenuItem2), so both sets must act on the same editor.
TEST_F(LayoutTest, DeleteRemovesTheSelectionAndLeavesTheClipboard) {
  TForm1& form = Start();
  form.SynEdit1->SetWholeText("abc def");
  // The arguments are line and column of the start, then of the end; columns 0 to 4 cover "abc "
  // with its blank.
  form.SynEdit1->setSelection(0, 0, 0, 4);
  form.Action(QStringLiteral("MenuItem4"))->trigger();  // copy "abc "
  form.SynEdit1->setSelection(0, 4, 0, 7);
  // If this cut instead of deleting, the clipboard would hold "def" and the paste below would give
  // "defabc ".
  form.Action(QStringLiteral("MenuItem38"))->trigger();  // delete "def"
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"abc "});
  form.SynEdit1->setCursorPosition(0, 0);
  form.Action(QStringLiteral("MenuItem36"))->trigger();  // paste
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"abc abc "});
  // The paste left no selection. Unlike the Delete key, the command must not remove the character
  // after the caret.
  form.Action(QStringLiteral("MenuItem28"))->trigger();  // nothing selected: nothing happens
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"abc abc "});
  // Takes back the paste at once, which shows that the delete without a selection added no undo
  // step of its own.
  form.Action(QStringLiteral("MenuItem32"))->trigger();  // undo the paste
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"abc "});
  form.Action(QStringLiteral("MenuItem2"))->trigger();  // redo it
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"abc abc "});
}

// Covers two kinds of binding: keys that the menu actions handle themselves, and keys that the
// menu only displays while the editor handles them.
TEST_F(LayoutTest, ShortcutsShowInTheirMenuItems) {
  TForm1& form = Start();
  struct Row {
    const char* item;
    QKeySequence keys;
  } rows[] = {
      {"MenuItem20", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"MenuItem21", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"MenuItem39", QKeySequence(Qt::Key_F9)},
      {"MenuItem41", QKeySequence(Qt::Key_F5)},
      // The main keyboard's key is shown; the keypad's works as well.
      {"MenuItem26", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      {"MenuItem27", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      {"MenuItemNormalSize", QKeySequence(Qt::CTRL | Qt::Key_0)},
  };
  // shortcut() returns the first entry of the action's list, which is the one a menu displays, so
  // the order in which the keys are given to an action matters.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    EXPECT_EQ(form.Action(QLatin1String(row.item))->shortcut(), row.keys);
  }
  // "Правка" names the editor's own keys. They stay the editor's: typed there, Ctrl+Z undoes
  // once (not once by the menu and once by the editor), and Ctrl+C in the message list copies
  // the row, not the editor's selection.
  struct Shown {
    const char* item;
    QKeySequence keys;
  } shown[] = {
      {"MenuItem32", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"MenuItem33", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {"MenuItem34", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"MenuItem35", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"MenuItem36", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {"MenuItem38", QKeySequence(Qt::Key_Delete)},
      {"MenuItem37", QKeySequence(Qt::CTRL | Qt::Key_A)},
  };
  for (const Shown& row : shown) {
    SCOPED_TRACE(row.item);
    QAction* action = form.Action(QLatin1String(row.item));
    EXPECT_EQ(action->shortcut(), row.keys);
    // With the widget context a shortcut does not fire from just anywhere in the window, which
    // leaves the key to the editor. The default window context would make the action compete for
    // it.
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
  }
  form.show();
  form.activateWindow();
  form.SynEdit1->setFocus();
  form.SynEdit1->SetWholeText("a");
  form.SynEdit1->setCursorPosition(0, 1);
  // The "b" is typed through key events, so it is an edit separate from the text set before it;
  // one undo must remove it and leave "a".
  QTest::keyClicks(form.SynEdit1, "b");
  ASSERT_EQ(EditorLines().front(), "ab");
  QTest::keyClick(form.SynEdit1, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(EditorLines().front(), "a");
  // Stopping shows a stop sign, not the run arrow it had.
  const QImage run = form.Action(QStringLiteral("MenuItem41"))->icon().pixmap(20).toImage();
  // QIcon offers no comparison by content, so the pictures are drawn at 20 pixels and compared as
  // images. This proves only that they differ from the run picture, not what they show.
  for (const char* stop : {"MenuItemStopProgram", "MenuItemStopBuild"}) {
    SCOPED_TRACE(stop);
    EXPECT_NE(form.Action(QLatin1String(stop))->icon().pixmap(20).toImage(), run);
  }
  // Looks through the full list, because shortcut() would give only the displayed main keyboard
  // key.
  EXPECT_TRUE(form.Action(QStringLiteral("MenuItem26"))
                  ->shortcuts()
                  .contains(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier,
                                                         Qt::Key_Plus))));
  EXPECT_TRUE(form.Action(QStringLiteral("MenuItem27"))
                  ->shortcuts()
                  .contains(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier,
                                                         Qt::Key_Minus))));
}

// The go-to-line dialog is wide enough for its title beside the title bar's buttons, so a
// 1366 x 768 screen shows "Перейти к строке" whole; it offers the lines it can go to.
TEST_F(LayoutTest, GoToLineDialogShowsItsWholeTitle) {
  // Creates the windows although the returned form is not used; the dialog below is a separate
  // object on the stack.
  Start();
  QInputDialog dialog;
  // 120 is the number of lines and 7 the line offered first: they return as the upper end in the
  // label and as the initial value.
  SetUpGoToLineDialog(dialog, 120, 7);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Перейти к строке"));
  EXPECT_EQ(dialog.labelText(), QStringLiteral("Номер строки (от 1 до 120):"));
  EXPECT_EQ(dialog.intValue(), 7);
  // The title is measured in the dialog's own font, so the expected width follows the font of the
  // machine running the test. The 150 pixels on top are the room kept for the title bar's buttons.
  const int title = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle());
  EXPECT_GE(dialog.minimumWidth(), title + 150);
  // Upper bound for the same width: half of a 1366 pixel screen, 683.
  EXPECT_LE(dialog.minimumWidth(), 1366 / 2);
}

}  // namespace
