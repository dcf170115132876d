// Reading and writing the compiler-warnings option in the user's own settings file.
#include "forms/services/warnings_option.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "forms/services/hold_option.h"

namespace {

// Keeps one yes-or-no option in the user's settings file and offers it as a check item; each read
// or write opens its own QSettings, so no copy is held here.
constexpr const char* kWarningsKey = "Build/CompilerWarnings";

}  // namespace

bool CompilerWarningsOption() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  return settings.value(QLatin1String(kWarningsKey), true).toBool();
}

void SetCompilerWarningsOption(bool on) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kWarningsKey), on);
}

QAction* AddCompilerWarningsItem(QMenu* runMenu) {
  QAction* item = runMenu->addAction(QStringLiteral("Предупреждения компилятора"));
  item->setObjectName(QStringLiteral("MenuItemCompilerWarnings"));
  item->setCheckable(true);
  // Set before the connection below, so that showing the stored value does not write it back.
  item->setChecked(CompilerWarningsOption());
  QObject::connect(item, &QAction::toggled, item, [](bool on) { SetCompilerWarningsOption(on); });
  return item;
}
