// The main window's zoom and theme: the font-size keys, "Обычный размер шрифта", "Тёмная тема".
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

#include "editor/debug_marks.h"
#include "editor/editor_component.h"
#include "editor/gutter.h"
#include "forms/main_window/menu_style.h"
#include "forms/main_window/unit1.h"
#include "forms/debugging/debug_panels.h"
#include "forms/panels/find_bar.h"
#include "forms/panels/message_panel.h"
#include "forms/services/app_theme.h"
#include "forms/services/command_runner.h"
#include "forms/testing/tests_panel.h"
#include "forms/services/view_zoom.h"
#include "resources/icons.h"

namespace {

QKeySequence KeypadKey(Qt::Key key) {
  return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
}

}  // namespace

void TForm1::BuildViewCommands() {
  // The main keyboard's keys come first, so the menu shows them; the keypad's still work.
  Action(QStringLiteral("MenuItem26"))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), KeypadKey(Qt::Key_Plus)});
  Action(QStringLiteral("MenuItem27"))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus), KeypadKey(Qt::Key_Minus)});

  QMenu* service = menuBar()->findChild<QMenu*>(QStringLiteral("MenuItem17"));
  QAction* before = Action(QStringLiteral("Separator5"));
  auto* normal =
      new QAction(NamedIcon("font-normal"), QStringLiteral("Обычный размер шрифта"), service);
  normal->setObjectName(QStringLiteral("MenuItemNormalSize"));
  normal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  normal->setShortcutContext(Qt::WindowShortcut);
  auto* dark = new QAction(QStringLiteral("Тёмная тема"), service);
  dark->setObjectName(QStringLiteral("MenuItemDarkTheme"));
  dark->setCheckable(true);
  for (QAction* action : {normal, dark}) {
    service->insertAction(before, action);
    addAction(action);  // the key works with the menu bar hidden too
  }
  connect(normal, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { MenuItemNormalSizeClick(); }); });
  connect(dark, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { MenuItemDarkThemeClick(); }); });

  Zoom = new ViewZoom(this);
  connect(Zoom, &ViewZoom::Changed, this, [this](int points) { ApplyZoom(points); });
  if (Zoom->Points() != ViewZoom::kDesignedPoints) ApplyZoom(Zoom->Points());
  Zoom->WatchWheel(SynEdit1);
  Zoom->Attach(MessagePanel1);
  Zoom->Attach(MessagePanel1->List());
  Zoom->Attach(FindBar1);
  // The tests' texts follow the message list's font; the wheel over them zooms too.
  Zoom->WatchWheel(TestsPanel1);
  // The debugger's panels take the message list's font, the zoom's included.
  Zoom->WatchWheel(DebugPanels1);
  DebugPanels1->SetRowFont(MessagePanel1->List()->font());
  connect(Zoom, &ViewZoom::Changed, DebugPanels1,
          [this] { DebugPanels1->SetRowFont(MessagePanel1->List()->font()); });

  const Theme start = StartTheme();
  if (start != CurrentTheme()) ApplyTheme(start);
  ApplyThemeToWindow();
}

void TForm1::ApplyZoom(int points) {
  SynEdit1->SetFontSize(points);
  SynEdit1->SetLineNumberSize(
      static_cast<int>(std::lround(DesignedLineNumberPoints() * Zoom->Factor())));
}

void TForm1::MenuItemNormalSizeClick() { Zoom->Reset(); }

void TForm1::MenuItemDarkThemeClick() {
  const Theme theme = IsDarkTheme() ? Theme::Light : Theme::Dark;
  KeepTheme(theme);
  ApplyTheme(theme);
  ApplyThemeToWindow();
}

void TForm1::ApplyThemeToWindow() {
  SynEdit1->SetColours(CurrentEditorColours());
  debug_marks::SetUp(*SynEdit1, debug_marks::ColoursFor(CurrentTheme()));
  Action(QStringLiteral("MenuItemDarkTheme"))->setChecked(IsDarkTheme());
  // The menus draw through a style of their own over the application's: a new one over the
  // style now in force.
  const QString styleName = QApplication::style()->name();
  const auto menus = findChildren<QMenu*>();
  auto* current = menus.isEmpty() ? nullptr : dynamic_cast<MenuIconStyle*>(menus.first()->style());
  if (current != nullptr && current->baseStyle()->name() == styleName) return;
  auto* menuStyle = new MenuIconStyle(QStyleFactory::create(styleName));
  menuStyle->setParent(this);
  for (QMenu* menu : menus) menu->setStyle(menuStyle);
  if (current != nullptr && current->parent() == this) current->deleteLater();
}
