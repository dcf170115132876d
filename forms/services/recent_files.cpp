// The list of files last opened or saved, kept per user in Qt's settings in the user's
// configuration folder.
#include "forms/services/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "forms/services/user_places.h"

namespace {

// Keeps a short list of file names in an INI file. Add and Remove each read the stored list,
// change it in memory and write it back whole, so no list is held between calls.
const QString kKey = QStringLiteral("RecentFiles/Files");

}  // namespace

QStringList WithRecentName(QStringList list, const QString& name, int max) {
  // Dropping the old entry first keeps the name single: a, b, c with c added becomes c, a, b.
  list.removeAll(name);
  list.prepend(name);
  while (list.size() > max) list.removeLast();
  return list;
}

QString RecentFiles::DefaultSettingsFile() {
  return UserConfigFolder() +
         QStringLiteral("/recent_files.ini");
}

RecentFiles::RecentFiles(QString settingsFile) : settingsFile_(std::move(settingsFile)) {}

QString RecentFiles::FullName(const QString& name) {
  // cleanPath folds "." and "..", so "x/../a.cpp" and "a.cpp" give one entry.
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
}

QStringList RecentFiles::Names() const {
  const QSettings settings(settingsFile_, QSettings::IniFormat);
  QStringList names = settings.value(kKey).toStringList();
  names.removeAll(QString());
  while (names.size() > kMaxFiles) names.removeLast();
  return names;
}

void RecentFiles::Add(const QString& name) {
  if (name.isEmpty()) return;
  Store(WithRecentName(Names(), FullName(name), kMaxFiles));
}

void RecentFiles::Remove(const QString& name) {
  QStringList names = Names();
  // Compares exact text, so the name has to be spelled as Names returns it.
  names.removeAll(name);
  Store(names);
}

void RecentFiles::Store(const QStringList& names) const {
  QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
  QSettings settings(settingsFile_, QSettings::IniFormat);
  settings.setValue(kKey, names);
  settings.sync();
}
