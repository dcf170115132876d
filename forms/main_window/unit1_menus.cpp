// The main menu, the editor's context menu and the command map that binds buttons and items to handlers.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "editor/editor_component.h"
#include "forms/services/comfort_options.h"
#include "forms/services/command_runner.h"
#include "forms/services/hold_option.h"
#include "forms/services/warnings_option.h"
#include "forms/main_window/menu_style.h"
#include "forms/main_window/unit1.h"
#include "resources/icons.h"

namespace {

using Handler = void (TForm1::*)();

// One row of a menu; a row without a name is a separator line.
struct MenuRow {
  // Becomes the action's object name. Action() and the findChild calls in BuildMenus look commands
  // up by it, so it has to be unique across the main and the context menu, and renaming one means
  // changing those lookups too.
  const char* name;
  // UTF-8 text, converted when the action is made. A tab in it separates the caption from text
  // shown in the shortcut column.
  const char* caption;
  // Picture number for MainMenuIcon or PopupMenuIcon, depending on the menu. The two are numbered
  // separately: "Вырезать" is 15 in the main menu and 2 in the context menu. Rows with -1 that are
  // commands get their icon by name later in BuildMenus.
  int image;
  // A null handler is what makes addRows draw a separator line.
  Handler handler;
  // A key that works anywhere in the window. When it is set, shownKey is not looked at.
  QKeySequence shortcut = {};
  // A key the editor handles itself: shown beside the caption, never taken from the
  // editor or from the other fields that have their own (the messages, the tests).
  QKeySequence shownKey = {};
};

// One top-level menu. Its name is given both to the QMenu and to the action that opens it, its
// rows appear in the order listed.
struct MenuDef {
  const char* name;
  const char* caption;
  std::vector<MenuRow> rows;
};

// Only the name and the null handler of such a row are used; the dash and the -1 just fill the
// fields between.
MenuRow Separator(const char* name) { return {name, "-", -1, nullptr}; }

// The single table of the main menu's commands. BuildMenus makes the actions from it, and
// ShowKeysInToolTips searches it by handler to find a button's key, so a key changed here shows up
// in the button's tooltip as well. Every call builds a new table, so nothing may keep a pointer or
// reference to a row after the call's result is gone.
std::vector<MenuDef> MainMenuRows() {
  // In the rows of "Правка" the empty braces leave the shortcut unset, so that the key after them
  // lands in shownKey. Without the braces Ctrl+Z and the others would become window shortcuts and
  // be taken from the field being edited.
  return {
      {"MenuItem13", "Файл",
       {{"MenuItem25", "first.cpp", 6, &TForm1::SpeedButton10Click},
        Separator("Separator1"),
        {"MenuItem19", "Создать", 4, &TForm1::SpeedButton5Click},
        {"MenuItem20", "Открыть", 3, &TForm1::SpeedButton6Click, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"MenuItem21", "Сохранить", 2, &TForm1::SpeedButton4Click,
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"MenuItem22", "Сохранить Как", 1, &TForm1::SpeedButton3Click,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"MenuItemRecoveryCopies", "Несохранённые копии...", -1,
         &TForm1::MenuItemRecoveryCopiesClick},
        {"MenuItemPrint", "Печать...", -1, &TForm1::PrintClick, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"MenuItemSavePdf", "Сохранить как PDF...", -1, &TForm1::SavePdfClick},
        Separator("Separator2"),
        {"MenuItem23", "Выход", 0, &TForm1::MenuItem23Click}}},
      {"MenuItem14", "Правка",
       {{"MenuItem32", "Отменить", 12, &TForm1::MenuItem1Click, {}, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"MenuItem33", "Повторить", 13, &TForm1::MenuItem2Click, {},
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        Separator("Separator6"),
        {"MenuItem34", "Вырезать", 15, &TForm1::MenuItem3Click, {}, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"MenuItem35", "Копировать", 16, &TForm1::MenuItem4Click, {},
         QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"MenuItem36", "Вставить", 14, &TForm1::MenuItem5Click, {}, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"MenuItem38", "Удалить", 18, &TForm1::MenuItem28Click, {}, QKeySequence(Qt::Key_Delete)},
        Separator("Separator7"),
        {"MenuItem37", "Выделить Все", 17, &TForm1::MenuItem6Click, {},
         QKeySequence(Qt::CTRL | Qt::Key_A)},
        Separator("SeparatorFormat"),
        {"MenuItemFormatCode", "Выровнять код", -1, &TForm1::FormatCodeClick,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}}},
      {"MenuItem15", "Вставить",
       {{"MenuItem44", "#include <iostream>", 23, &TForm1::MenuItem44Click},
        {"MenuItem47", "#include <stdio.h>", 23, &TForm1::MenuItem47Click},
        Separator("Separator9"),
        {"MenuItem45", "using namespace std;", 23, &TForm1::MenuItem45Click},
        Separator("Separator10"),
        {"MenuItem46", "Main()", 23, &TForm1::MenuItem46Click},
        Separator("Separator11"),
        {"MenuItem48", "IF", 23, &TForm1::MenuItem48Click},
        {"MenuItem49", "IF ELSE", 23, &TForm1::MenuItem49Click},
        Separator("Separator12"),
        {"MenuItem50", "FOR", 23, &TForm1::MenuItem50Click},
        {"MenuItem51", "WHILE", 23, &TForm1::MenuItem51Click},
        {"MenuItem52", "DO WHILE", 23, &TForm1::MenuItem52Click},
        Separator("Separator13"),
        {"MenuItem53", "Одномерный массив", 23, &TForm1::MenuItem53Click}}},
      {"MenuItem16", "Запуск",
       {{"MenuItem39", "Компилировать", 19, &TForm1::SpeedButton1Click, QKeySequence(Qt::Key_F9)},
        {"MenuItem40", "Компилировать с помощью bat-файла", 21, &TForm1::SpeedButton8Click,
         QKeySequence(Qt::SHIFT | Qt::Key_F9)},
        Separator("Separator14"),
        {"MenuItem41", "Запустить", 20, &TForm1::SpeedButton2Click, QKeySequence(Qt::Key_F5)},
        {"MenuItem57", "Запустить с помощью bat-файла", 25, &TForm1::SpeedButton11Click,
         QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {"MenuItemCompileRun", "Компилировать и запустить", 20, &TForm1::SpeedButton7Click,
         QKeySequence(Qt::CTRL | Qt::Key_F9)},
        Separator("SeparatorStop"),
        {"MenuItemStopProgram", "Остановить программу", 20, &TForm1::MenuItemStopProgramClick,
         QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"MenuItemStopBuild", "Остановить сборку", 19, &TForm1::MenuItemStopBuildClick,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9)},
        Separator("SeparatorMessages"),
        {"MenuItemMessages", "Сообщения компилятора", 19, &TForm1::MenuItemMessagesClick},
        {"MenuItemNextMessage", "Следующее сообщение", 19, &TForm1::MenuItemNextMessageClick,
         QKeySequence(Qt::Key_F4)},
        {"MenuItemPreviousMessage", "Предыдущее сообщение", 19,
         &TForm1::MenuItemPreviousMessageClick, QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        Separator("SeparatorTests"),
        {"MenuItemRunTests", "Проверить на тестах", 20, &TForm1::MenuItemRunTestsClick,
         QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"MenuItemTests", "Тесты", 19, &TForm1::MenuItemTestsClick}}},
      {"MenuItemDebug", "Отладка",
       {{"MenuItemDebugStart", "Начать отладку / продолжить", 20, &TForm1::DebugStartClick,
         QKeySequence(Qt::Key_F6)},
        {"MenuItemDebugStepInto", "Шаг с заходом в функцию", 20, &TForm1::DebugStepIntoClick,
         QKeySequence(Qt::Key_F7)},
        {"MenuItemDebugStepOver", "Шаг", 20, &TForm1::DebugStepOverClick, QKeySequence(Qt::Key_F8)},
        {"MenuItemDebugStepOut", "Выйти из функции", 20, &TForm1::DebugStepOutClick,
         QKeySequence(Qt::SHIFT | Qt::Key_F8)},
        {"MenuItemDebugRunToCaret", "Выполнить до курсора", 20, &TForm1::DebugRunToCaretClick,
         QKeySequence(Qt::CTRL | Qt::Key_F8)},
        {"MenuItemDebugPause", "Прервать", 20, &TForm1::DebugPauseClick,
         QKeySequence(Qt::CTRL | Qt::Key_F6)},
        Separator("SeparatorDebug1"),
        {"MenuItemDebugBreakpoint", "Точка останова", 19, &TForm1::DebugBreakpointClick,
         QKeySequence(Qt::Key_F2)},
        Separator("SeparatorDebug2"),
        // Ctrl+F2 belongs to "Остановить программу", which ends a debugging too; shown here as text.
        {"MenuItemDebugStop", "Остановить отладку\tCtrl+F2", 20, &TForm1::DebugStopClick}}},
      {"MenuItem17", "Сервис",
       {{"MenuItem24", "Настройки", 5, &TForm1::SpeedButton9Click},
        {"MenuItem54", "Список ключевый слов", 24, &TForm1::MenuItem54Click},
        Separator("Separator3"),
        {"MenuItem26", "Увеличить шрифт", 8, &TForm1::Button2Click,
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
        {"MenuItem27", "Уменьшить шрифт", 7, &TForm1::Button3Click,
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
        Separator("Separator5"),
        {"MenuItem31", "Экспорт в HTML", 11, &TForm1::MenuItem31Click},
        Separator("Separator8"),
        {"MenuItem42", "Изменить кодировку из CP866 в UTF8", 22, &TForm1::Button4Click},
        {"MenuItem43", "Изменить кодировку из CP1251 в UTF8 ", 22, &TForm1::Button1Click}}},
      {"MenuItem18", "Справка",
       {{"MenuItem29", "О программе Velmor", 10, &TForm1::MenuItem29Click},
        {"MenuItem30", "Автор", 9, &TForm1::MenuItem30Click}}},
  };
}

// The context menu runs the same handlers as the main menu but under other object names, so a
// search by name never mixes the two. No row has a key: the main menu's actions already carry
// them, and a second action with the same window shortcut would make the key ambiguous.
std::vector<MenuRow> PopupRows() {
  return {
      {"MenuItem3", "Вырезать", 2, &TForm1::MenuItem3Click},
      {"MenuItem4", "Копировать", 3, &TForm1::MenuItem4Click},
      {"MenuItem5", "Вставить", 1, &TForm1::MenuItem5Click},
      {"MenuItem28", "Удалить", 12, &TForm1::MenuItem28Click},
      Separator("Separator4"),
      {"MenuItem6", "Выделить Всё", 6, &TForm1::MenuItem6Click},
      Separator("MenuItem10"),
      {"MenuItem55", "Компилировать", 13, &TForm1::SpeedButton1Click},
      {"MenuItem9", "Компилировать с помощью bat-файла", 7, &TForm1::SpeedButton8Click},
      Separator("Separator15"),
      {"MenuItem11", "Запустить", 9, &TForm1::SpeedButton2Click},
      {"MenuItem56", "Запустить с помощью bat-файла", 0, &TForm1::SpeedButton11Click},
      Separator("MenuItem7"),
      {"MenuItem1", "Отменить", 5, &TForm1::MenuItem1Click},
      {"MenuItem2", "Повторить", 4, &TForm1::MenuItem2Click},
      Separator("MenuItem8"),
      {"MenuItem12", "Остановить программу при закрытии", 10, &TForm1::MenuItem12Click},
  };
}

}  // namespace

// Fills the main menu from its table, then changes single items found by name, then adds all the
// items to the window, and last builds the context menu. The order matters: icons can be set only
// once the rows exist, and items added after the window has taken the actions would have no
// working shortcut while the menu bar is hidden. SynEdit1 must exist already.
void TForm1::BuildMenus() {
  // Menus draw small icons at 16 pixels by default; theirs are 20 x 20.
  auto* menuStyle = new MenuIconStyle();
  // QWidget::setStyle does not take ownership, and several menus share this style, so the window
  // owns it.
  menuStyle->setParent(this);
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  auto addRows = [this](QMenu* menu, const std::vector<MenuRow>& rows, bool popup) {
    for (const MenuRow& row : rows) {
      QAction* action = nullptr;
      // The handler decides, not the name: separators have names too.
      if (row.handler == nullptr) {
        action = menu->addSeparator();
      } else {
        const QString caption = QString::fromUtf8(row.caption);
        action = menu->addAction(popup ? PopupMenuIcon(row.image) : MainMenuIcon(row.image),
                                 caption);
        // A real shortcut wins over a shown one, so an action has at most one of the two contexts
        // below.
        if (!row.shortcut.isEmpty()) {
          action->setShortcut(row.shortcut);
          action->setShortcutContext(Qt::WindowShortcut);
        } else if (!row.shownKey.isEmpty()) {
          // Active only while the menu itself has the keyboard: the menu shows the key.
          action->setShortcut(row.shownKey);
          action->setShortcutContext(Qt::WidgetShortcut);
        }
        // Copied because row refers into a table that is destroyed once the menus are built, while
        // the connection lives as long as the action.
        const Handler handler = row.handler;
        // The handler runs inside RunGuarded, the same way BindCommands runs a button's click, so
        // a command behaves alike from either place.
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); });
      }
      // Separators are named as well, so every entry made from a table can be found by name.
      action->setObjectName(QLatin1String(row.name));
    }
  };
  // The table returned by the call lives until the loop ends, so the references to its rows stay
  // valid inside it.
  for (const MenuDef& menuDef : MainMenuRows()) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(menuDef.caption));
    menu->setObjectName(QLatin1String(menuDef.name));
    menu->setStyle(menuStyle);
    // The menu and its action share one name; findChild tells them apart by the type asked for, as
    // the searches for QMenu below do.
    menu->menuAction()->setObjectName(QLatin1String(menuDef.name));
    addRows(menu, menuDef.rows, false);
  }
  // These items have -1 in the table and take a named icon here. A name that is not found is
  // skipped, so a row taken out of the table does no harm to the rest.
  if (QAction* copies = findChild<QAction*>(QStringLiteral("MenuItemRecoveryCopies"))) {
    copies->setIcon(NamedIcon("recent-files"));
  }
  if (QAction* print = findChild<QAction*>(QStringLiteral("MenuItemPrint"))) {
    print->setIcon(NamedIcon("print"));
  }
  if (QAction* pdf = findChild<QAction*>(QStringLiteral("MenuItemSavePdf"))) {
    pdf->setIcon(NamedIcon("save-as"));
  }
  // Stopping is not running: the stop commands show a stop sign, not the run arrow.
  for (const char* stop : {"MenuItemStopProgram", "MenuItemStopBuild"}) {
    // Replaces the icon that the picture numbers 20 and 19 gave these two rows.
    if (QAction* action = findChild<QAction*>(QLatin1String(stop))) action->setIcon(NamedIcon("stop"));
  }
  if (QAction* format = findChild<QAction*>(QStringLiteral("MenuItemFormatCode"))) {
    format->setIcon(NamedIcon("format-code"));
  }
  // The option items are made by their own functions rather than by table rows, so
  // ShowKeysInToolTips does not see them. They have to be in the menu before its actions are added
  // to the window below.
  if (auto* runMenu = bar->findChild<QMenu*>(QStringLiteral("MenuItem16"))) {
    AddHoldAfterRunItem(runMenu);
    AddCompilerWarningsItem(runMenu);
  }
  // Every command of "Отладка" names its key in its tooltip too.
  if (auto* debugMenu = bar->findChild<QMenu*>(QStringLiteral("MenuItemDebug"))) {
    // A QMenu does not show its actions' tooltips unless told to.
    debugMenu->setToolTipsVisible(true);
    for (QAction* action : debugMenu->actions()) {
      if (action->isSeparator()) continue;
      QString text = action->text();
      // With a shortcut the key is appended in brackets: "Шаг" with F8 becomes "Шаг (F8)".
      if (!action->shortcut().isEmpty()) {
        text += QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) +
                QStringLiteral(")");
      } else {
        // The stop command has no shortcut of its own, only key text after a tab. The tab turns
        // into an opening bracket and the next line closes it: "Остановить отладку", tab,
        // "Ctrl+F2" becomes "Остановить отладку (Ctrl+F2)". A caption with neither tab nor bracket
        // is left as it is.
        text.replace(QLatin1Char('\t'), QStringLiteral(" ("));
        if (text.contains(QLatin1Char('('))) text += QLatin1Char(')');
      }
      action->setToolTip(text);
    }
  }
  if (auto* serviceMenu = bar->findChild<QMenu*>(QStringLiteral("MenuItem17"))) {
    serviceMenu->addSeparator()->setObjectName(QStringLiteral("SeparatorEditing"));
    // Adds the formatting style submenu; its icon is the one "Выровнять код" has.
    AddFormatStyleMenu(serviceMenu)->menuAction()->setIcon(NamedIcon("format-code"));
    QAction* autoClose = AddAutoCloseItem(serviceMenu);
    // The toggled signal comes only when the state changes, so the starting state has to be handed
    // to the editor once by hand.
    SynEdit1->SetAutoClose(autoClose->isChecked());
    connect(autoClose, &QAction::toggled, SynEdit1, &EditorComponent::SetAutoClose);
  }
  // Menu shortcuts work while the menu bar is hidden in tests and while the editor has the focus.
  for (QAction* action : bar->actions()) addActions(action->menu()->actions());

  // Built after the window has taken the main menu's actions, so these items belong to the context
  // menu alone.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->setStyle(menuStyle);
  addRows(PopupMenu1, PopupRows(), true);
  // With this policy Qt emits customContextMenuRequested instead of letting the editor open a menu
  // of its own. The position has to be turned into screen coordinates, which popup() expects.
  SynEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SynEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(SynEdit1->mapToGlobal(pos)); });
}

namespace {

// Pairs each toolbar button with its command, for BindCommands and ShowKeysInToolTips alike. It
// copies the button pointers from the form, so it may be called only after BuildToolbar has set
// them. A button missing here would neither react to a click nor show its key.
std::vector<std::pair<QAbstractButton*, Handler>> ButtonRows(const TForm1& f) {
  return {
      {f.SpeedButton10, &TForm1::SpeedButton10Click}, {f.SpeedButton5, &TForm1::SpeedButton5Click},
      {f.SpeedButton6, &TForm1::SpeedButton6Click},   {f.SpeedButton4, &TForm1::SpeedButton4Click},
      {f.SpeedButton3, &TForm1::SpeedButton3Click},   {f.SpeedButton9, &TForm1::SpeedButton9Click},
      {f.SpeedButton1, &TForm1::SpeedButton1Click},   {f.SpeedButton8, &TForm1::SpeedButton8Click},
      {f.SpeedButton2, &TForm1::SpeedButton2Click},   {f.SpeedButton11, &TForm1::SpeedButton11Click},
      {f.SpeedButton7, &TForm1::SpeedButton7Click},   {f.Button2, &TForm1::Button2Click},
      {f.Button3, &TForm1::Button3Click},             {f.Button4, &TForm1::Button4Click},
      {f.Button1, &TForm1::Button1Click},
  };
}

}  // namespace

// Call it once, after BuildLayout: every call adds another connection, and after two calls one
// click would run its command twice.
void TForm1::BindCommands() {
  for (const auto& [button, handler] : ButtonRows(*this)) {
    connect(button, &QAbstractButton::clicked, this,
            [this, h = handler] { RunGuarded(this, [this, h] { (this->*h)(); }); });
  }
}

// Adds the key to each button's tooltip by going from the button to its handler, from the handler
// to a menu row and from the row's name to the live action. It needs both the toolbar and the
// menus built. As it appends to the present tooltip, it should run once; a second run would add
// the key again.
void TForm1::ShowKeysInToolTips() {
  // The key of the main menu's item that runs the button's command, if it has one.
  const auto keyOf = [this](Handler handler) {
    for (const MenuDef& menu : MainMenuRows()) {
      for (const MenuRow& row : menu.rows) {
        // Only a row with the same handler leads to a search for its action. Separators have a
        // null handler and so never match a button.
        const QAction* action = row.handler == handler ? Action(QLatin1String(row.name)) : nullptr;
        // Read from the action, not from the row, so the tooltip names the key that is set at that
        // moment. A matching row without a key does not end the search.
        if (action != nullptr && !action->shortcut().isEmpty()) return action->shortcut();
      }
    }
    return QKeySequence();
  };
  for (const auto& [button, handler] : ButtonRows(*this)) {
    const QKeySequence key = keyOf(handler);
    // A command without a key, such as "Настройки" for SpeedButton9, keeps its plain hint.
    if (key.isEmpty()) continue;
    // SpeedButton1 runs the command of MenuItem39, whose key is F9, so "Компилировать" becomes
    // "Компилировать (F9)". Passing both texts in one arg() call keeps a percent sign in the first
    // from being taken for a place marker.
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->toolTip(),
                                                    key.toString(QKeySequence::NativeText)));
  }
}

// Searches all levels below the window, since the actions are children of their menus. Gives null
// when no action has that name, so callers must test the result.
QAction* TForm1::Action(const QString& name) const {
  return findChild<QAction*>(name);
}
