// The main window's recent-file list, dropped files and the question before text replaces unsaved
// edits.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/app_state.h"
#include "buildtools/source_checks.h"
#include "editor/editor_component.h"
#include "forms/services/command_runner.h"
#include "forms/services/file_drop.h"
#include "forms/services/recent_files.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "platform/errors.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "resources/icons.h"

void TForm1::BuildRecentFiles() {
  QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("MenuItem13"));
  RecentMenu = new QMenu(QStringLiteral("Недавние файлы"), file);
  RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
  RecentMenu->setStyle(file->style());
  RecentMenu->menuAction()->setObjectName(QStringLiteral("MenuItemRecent"));
  RecentMenu->menuAction()->setIcon(NamedIcon("recent-files"));
  // Above the separator before "Выход"; the list is read only when the menu opens.
  file->insertMenu(findChild<QAction*>(QStringLiteral("Separator2")), RecentMenu);
  connect(RecentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });

  setAcceptDrops(true);
  auto* drops = new FileDropFilter(
      [this](const QString& name) { RunGuarded(this, [&] { OpenNamedFile(name); }); }, this);
  installEventFilter(drops);
  SynEdit1->viewport()->installEventFilter(drops);

  connect(SynEdit1, &EditorComponent::Saved, this, [this] {
    fileWatch_.Note(QString::fromUtf8(AppState.CurrentFile));
    const QString name = RecentFiles::FullName(QString::fromUtf8(AppState.CurrentFile));
    QTimer::singleShot(0, this, [name] { RecentFiles().Add(name); });
  });
}

QStringList TForm1::RecentFileNames() const { return RecentFiles().Names(); }

void TForm1::FillRecentMenu() {
  RecentMenu->clear();
  const QStringList names = RecentFiles().Names();
  if (names.isEmpty()) {
    RecentMenu->addAction(QStringLiteral("Список пуст"))->setEnabled(false);
    return;
  }
  for (const QString& name : names) {
    QString caption = name;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = RecentMenu->addAction(caption);
    connect(action, &QAction::triggered, this,
            [this, name] { RunGuarded(this, [&] { OpenRecentFile(name); }); });
  }
}

void TForm1::OpenRecentFile(const QString& name) {
  const QFileInfo info(name);
  if (!info.exists() && !info.isSymLink()) {
    Ui().Message(
        this,
        QStringLiteral("Файл «%1» не найден. Он удалён из списка недавних файлов.").arg(name));
    RecentFiles().Remove(name);
    return;
  }
  try {
    // A folder, a FIFO or a device under that name now: say what it is.
    CheckBeforeLoading(name.toUtf8().toStdString());
  } catch (const platform::FileError& refusal) {
    Ui().Message(this, QString::fromUtf8(refusal.what()));
    return;
  }
  OpenNamedFile(name);
}

void TForm1::OpenNamedFile(const QString& name) {
  const platform::PathStyle style = platform::NativeValues().pathStyle;
  // Dropped names come with "/" on every system; the program keeps the system's delimiters.
  const std::string native = platform::NativeSeparators(name.toUtf8().toStdString(), style);
  CheckBeforeLoading(native);  // refused before the question about unsaved edits
  if (!MayReplaceText()) return;
  OpenChosenFile(native);
}

bool TForm1::MayReplaceText() {
  if (!SaveBeforeClosing()) return false;
  EndDebugging();  // the program being debugged belongs to the text that goes
  return true;
}
