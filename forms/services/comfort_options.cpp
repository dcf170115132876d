// Reading and writing the formatting style and the auto-close option in the user's settings file.
#include "forms/services/comfort_options.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>

#include "forms/services/hold_option.h"

namespace {

// Keeps two editing options in the settings file that UserOptionsFile names and builds the menu
// items that show and change them. Each read and each write opens the settings afresh, so no value
// is cached here between calls. The menu functions read an option once to set the check marks;
// after that the items' signals hand every change to the setters.
constexpr const char* kStyleKey = "Edit/FormatStyle";
constexpr const char* kAutoCloseKey = "Edit/AutoClose";

struct StyleRow {
  formatter::FormatStyle style;
  const char* key;      // as stored
  const char* caption;  // as the menu shows it
  const char* name;     // the item's object name
};

// Reading, storing and the menu all walk this table, so a style without a row can be neither kept
// nor chosen. The doubled && in a caption is shown as a single &; one alone would mark a shortcut
// letter.
constexpr StyleRow kStyles[] = {
    {formatter::FormatStyle::Allman, "allman", "Скобки на отдельных строках (Allman)",
     "MenuItemFormatAllman"},
    {formatter::FormatStyle::KandR, "kr", "Скобки Кернигана и Ритчи (K&&R)", "MenuItemFormatKandR"},
    {formatter::FormatStyle::Java, "java", "Открывающая скобка в конце строки (Java)",
     "MenuItemFormatJava"},
};

}  // namespace

formatter::FormatStyle FormatStyleOption() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  const QString key = settings.value(QLatin1String(kStyleKey)).toString();
  for (const StyleRow& row : kStyles) {
    // The match is case-sensitive: "java" is found, while "Java", like a missing key, falls
    // through to Allman.
    if (key == QLatin1String(row.key)) return row.style;
  }
  return formatter::FormatStyle::Allman;
}

void SetFormatStyleOption(formatter::FormatStyle style) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  for (const StyleRow& row : kStyles) {
    if (row.style == style) settings.setValue(QLatin1String(kStyleKey), QLatin1String(row.key));
  }
}

bool AutoCloseOption() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  return settings.value(QLatin1String(kAutoCloseKey), false).toBool();
}

void SetAutoCloseOption(bool on) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kAutoCloseKey), on);
}

QMenu* AddFormatStyleMenu(QMenu* menu) {
  QMenu* styles = menu->addMenu(QStringLiteral("Стиль выравнивания кода"));
  styles->setObjectName(QStringLiteral("MenuItemFormatStyle"));
  styles->menuAction()->setObjectName(QStringLiteral("MenuItemFormatStyle"));
  auto* group = new QActionGroup(styles);
  group->setExclusive(true);
  const formatter::FormatStyle current = FormatStyleOption();
  for (const StyleRow& row : kStyles) {
    QAction* item = styles->addAction(QString::fromUtf8(row.caption));
    item->setObjectName(QLatin1String(row.name));
    item->setCheckable(true);
    item->setChecked(row.style == current);
    group->addAction(item);
    const formatter::FormatStyle style = row.style;
    // In an exclusive group toggled would fire for the item losing its mark too and store that
    // style as well; triggered comes just from the item picked.
    QObject::connect(item, &QAction::triggered, item, [style] { SetFormatStyleOption(style); });
  }
  return styles;
}

QAction* AddAutoCloseItem(QMenu* menu) {
  QAction* item = menu->addAction(QStringLiteral("Закрывать скобки и кавычки"));
  item->setObjectName(QStringLiteral("MenuItemAutoClose"));
  item->setCheckable(true);
  // Set before the connection below, so showing the stored value does not write it back.
  item->setChecked(AutoCloseOption());
  QObject::connect(item, &QAction::toggled, item, [](bool on) { SetAutoCloseOption(on); });
  return item;
}
