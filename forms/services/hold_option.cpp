// Reading and writing the hold-after-run option in the user's own settings file.
#include "forms/services/hold_option.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "forms/services/user_places.h"

namespace {

// Keeps one yes/no option in the settings file and offers it as a check item. The item takes its
// starting state from the file, and each later toggle is stored straight away.
constexpr const char* kHoldKey = "Run/HoldAfterProgram";

}  // namespace

// The editing options live in this file too; the prefixes "Run/" and "Edit/" put them in separate
// INI sections.
QString UserOptionsFile() {
  return UserConfigFolder() +
         QStringLiteral("/options.ini");
}

bool HoldAfterRunOption() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  return settings.value(QLatin1String(kHoldKey), true).toBool();
}

void SetHoldAfterRunOption(bool on) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kHoldKey), on);
}

QAction* AddHoldAfterRunItem(QMenu* runMenu) {
  runMenu->addSeparator()->setObjectName(QStringLiteral("SeparatorHoldAfterRun"));
  QAction* item = runMenu->addAction(QStringLiteral("Ждать клавишу после завершения программы"));
  item->setObjectName(QStringLiteral("MenuItemHoldAfterRun"));
  item->setCheckable(true);
  // Must precede the connection, or setting the mark could itself store the option.
  item->setChecked(HoldAfterRunOption());
  QObject::connect(item, &QAction::toggled, item, [](bool on) { SetHoldAfterRunOption(on); });
  return item;
}
