// Builds the toolbar, menu and window icons from the PNGs the build rendered into the resources.
#include "resources/icons.h"

#include <QString>
#include <array>

#include "resources/icon_sizes.h"
#include "resources/icon_tables.h"

namespace {

// The explicit size passed to addFile keeps QIcon from opening the file to learn it.
template <std::size_t N>
QIcon IconOf(const char* name, const std::array<int, N>& sizes) {
  QIcon icon;
  if (name == nullptr) return icon;
  const QString stem = QStringLiteral(":/velmor/icons/%1-").arg(QLatin1String(name));
  for (int size : sizes) {
    icon.addFile(stem + QString::number(size) + QStringLiteral(".png"), QSize(size, size));
  }
  return icon;
}

template <std::size_t N>
QIcon ListIcon(const std::array<const char*, N>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return QIcon();
  return IconOf(table[static_cast<std::size_t>(index)], icon_sizes::kPicture);
}

}  // namespace

QIcon ToolbarIcon(int index) { return ListIcon(icon_tables::kToolbar, index); }

QIcon MainMenuIcon(int index) { return ListIcon(icon_tables::kMainMenu, index); }

QIcon PopupMenuIcon(int index) { return ListIcon(icon_tables::kPopupMenu, index); }

QIcon NamedIcon(const char* name) { return IconOf(name, icon_sizes::kPicture); }

QIcon AppIcon() { return IconOf(icon_tables::kApp, icon_sizes::kApp); }
