// The list of files last opened or saved, kept per user in Qt's settings in the user's
// configuration folder.
#pragma once

#include <QString>
#include <QStringList>

// `list` with `name` moved (or added) to the front, each name once, at most `max` names.
QStringList WithRecentName(QStringList list, const QString& name, int max);

class RecentFiles {
 public:
  static constexpr int kMaxFiles = 10;

  // recent_files.ini in the user's configuration folder (never beside the
  // program, whose folder is read-only in many school labs).
  static QString DefaultSettingsFile();

  explicit RecentFiles(QString settingsFile = DefaultSettingsFile());

  // Full names, newest first.
  QStringList Names() const;
  // Puts the file first; a relative name is made absolute against the current folder.
  void Add(const QString& name);
  void Remove(const QString& name);

  // The name as the list keeps it: absolute, with the system's separators.
  static QString FullName(const QString& name);

 private:
  void Store(const QStringList& names) const;

  QString settingsFile_;
};
