// The main window's find bar, find and replace commands, go to line and the caret's position.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "editor/editor_component.h"
#include "editor/go_to_line.h"
#include "editor/sci_call.h"
#include "forms/services/command_runner.h"
#include "forms/panels/find_bar.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "resources/icons.h"

namespace {

using Handler = void (TForm1::*)();

struct AidRow {
  const char* name;
  const char* caption;
  const char* icon;
  Handler handler;
  QKeySequence shortcut;
};

}  // namespace

void TForm1::BuildEditorAids() {
  BuildSearchCommands();
  BuildRecentFiles();
  WatchCurrentFile();
}

void TForm1::BuildSearchCommands() {
  // The bar sits under the editor, or under the splitter that shares the editor with the
  // compiler messages (which stay next to the editor), and above the status bar.
  QWidget* above = SynEdit1;
  if (qobject_cast<QSplitter*>(SynEdit1->parentWidget())) above = SynEdit1->parentWidget();
  QWidget* holder = above->parentWidget();
  FindBar1 = new FindBar(*SynEdit1, holder);
  if (auto* layout = qobject_cast<QBoxLayout*>(holder->layout())) {
    layout->insertWidget(layout->indexOf(above) + 1, FindBar1);
  }

  QMenu* edit = menuBar()->findChild<QMenu*>(QStringLiteral("MenuItem14"));
  const AidRow rows[] = {
      {"MenuItemFind", "Найти...", "find", &TForm1::FindClick, QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"MenuItemFindNext", "Найти далее", "find-next", &TForm1::FindNextClick,
       QKeySequence(Qt::Key_F3)},
      {"MenuItemFindPrevious", "Найти ранее", "find-previous", &TForm1::FindPreviousClick,
       QKeySequence(Qt::SHIFT | Qt::Key_F3)},
      {"MenuItemReplace", "Заменить...", "replace", &TForm1::ReplaceClick,
       QKeySequence(Qt::CTRL | Qt::Key_H)},
      {"MenuItemGoToLine", "Перейти к строке...", "goto-line", &TForm1::GoToLineClick,
       QKeySequence(Qt::CTRL | Qt::Key_G)},
  };
  edit->addSeparator()->setObjectName(QStringLiteral("SeparatorFind"));
  for (const AidRow& row : rows) {
    QAction* action = edit->addAction(NamedIcon(row.icon), QString::fromUtf8(row.caption));
    action->setObjectName(QLatin1String(row.name));
    action->setShortcut(row.shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    const Handler handler = row.handler;
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); });
    addAction(action);  // the shortcut works with the menu bar hidden too
  }

  CaretText = new QLabel(StatusBar1);
  CaretText->setObjectName(QStringLiteral("CaretText"));
  // No accessible name: a screen reader reads the text itself.
  CaretText->setAccessibleDescription(QStringLiteral("Позиция курсора"));
  CaretText->setContentsMargins(8, 0, 8, 0);
  StatusBar1->addPermanentWidget(CaretText);
  // A long status text is cut at its right end rather than pushing the position away.
  StatusText->setMinimumWidth(1);
  // Scrolling alone moves neither caret nor selection.
  connect(SynEdit1, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & (Sb::SC_UPDATE_CONTENT | Sb::SC_UPDATE_SELECTION)) UpdateCaretText();
  });
  UpdateCaretText();
}

void TForm1::UpdateCaretText() { CaretText->setText(CaretPositionOf(*SynEdit1)); }

void TForm1::FindClick() { FindBar1->ShowFind(); }

void TForm1::ReplaceClick() { FindBar1->ShowReplace(); }

void TForm1::FindNextClick() { FindBar1->FindNext(); }

void TForm1::FindPreviousClick() { FindBar1->FindPrevious(); }

void TForm1::GoToLineClick() {
  const int last = static_cast<int>(std::max<std::size_t>(SynEdit1->LineCount(), 1));
  const int current = static_cast<int>(SynEdit1->CaretLine());
  const std::optional<int> answer = Ui().AskLineNumber(this, current, last);
  if (!answer) return;
  GoToLine(*SynEdit1, TargetLine(*answer, last));
  SynEdit1->setFocus(Qt::OtherFocusReason);
}
