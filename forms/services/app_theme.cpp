// The light or dark theme of the whole program: the application's palette and style, and the
// per-user option.
#include "forms/services/app_theme.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>

#include "forms/services/hold_option.h"
#include "platform/system_theme.h"

namespace {

constexpr const char* kThemeKey = "View/DarkTheme";
// A widget's kept theme colours: pairs of a palette role and a panel role.
constexpr const char* kKeptColours = "velmorThemeColours";

void SetKeptColours(QWidget& widget) {
  const QVariantList pairs = widget.property(kKeptColours).toList();
  QPalette palette = widget.palette();
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
    palette.setColor(static_cast<QPalette::ColorRole>(pairs[i].toInt()),
                     PanelColour(static_cast<PanelRole>(pairs[i + 1].toInt())));
  }
  widget.setPalette(palette);
}

struct SystemLook {
  bool taken = false;
  QPalette palette;
  QString styleName;
};

SystemLook& System() {
  static SystemLook look;
  if (!look.taken) {
    look.taken = true;
    look.palette = QApplication::palette();
    look.styleName = QApplication::style() ? QApplication::style()->name() : QString();
  }
  return look;
}

Theme& Current() {
  static Theme theme = Theme::Light;
  return theme;
}

void SetStyleNamed(const QString& name) {
  if (QApplication::style() &&
      QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0)
    return;
  if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
}

}  // namespace

Theme CurrentTheme() { return Current(); }

bool IsDarkTheme() { return Current() == Theme::Dark; }

QColor PanelColour(PanelRole role) { return PanelColourOf(Current(), role); }

void KeepThemeColour(QWidget* widget, QPalette::ColorRole role, PanelRole colour) {
  QVariantList pairs = widget->property(kKeptColours).toList();
  pairs << static_cast<int>(role) << static_cast<int>(colour);
  widget->setProperty(kKeptColours, pairs);
  SetKeptColours(*widget);
}

EditorColours CurrentEditorColours() { return EditorColoursOf(Current(), SystemPalette()); }

const QPalette& SystemPalette() { return System().palette; }

bool PaletteIsDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() <
         palette.color(QPalette::WindowText).lightness();
}

Theme SystemTheme() {
  if (const std::optional<bool> dark = platform::SystemPrefersDarkApps()) {
    return *dark ? Theme::Dark : Theme::Light;
  }
  return PaletteIsDark(SystemPalette()) ? Theme::Dark : Theme::Light;
}

std::optional<Theme> KeptTheme() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  const QVariant value = settings.value(QLatin1String(kThemeKey));
  if (!value.isValid()) return std::nullopt;
  return value.toBool() ? Theme::Dark : Theme::Light;
}

void KeepTheme(Theme theme) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kThemeKey), theme == Theme::Dark);
}

Theme StartTheme() {
  if (const std::optional<Theme> kept = KeptTheme()) return *kept;
  return SystemTheme();
}

void ApplyTheme(Theme theme) {
  const SystemLook& system = System();
  Current() = theme;
  if (theme == Theme::Dark) {
    SetStyleNamed(QStringLiteral("Fusion"));
    QApplication::setPalette(DarkPalette());
  } else {
    if (!system.styleName.isEmpty()) SetStyleNamed(system.styleName);
    QApplication::setPalette(system.palette);
  }
  // Qt tells only windows that have been shown; a window created but not shown yet (a dialog
  // shown later, the main window before its first show) would keep the old palette for good.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QEvent change(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(window, &change);
  }
  // Every widget hears of the switch, even where the palette stays the same (a system palette
  // as dark as the dark theme's): colours of its own come from the theme, not the palette.
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->property(kKeptColours).isValid()) SetKeptColours(*widget);
    QEvent change(QEvent::PaletteChange);
    QCoreApplication::sendEvent(widget, &change);
  }
}

void ResetThemeForTesting() {
  SystemLook& system = System();
  ApplyTheme(Theme::Light);
  system.taken = false;
}
