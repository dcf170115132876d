// Qt's per-user folders, or the folder beside a portable copy.
#include "forms/services/user_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#include "app/app_state.h"
#include "platform/write_probe.h"

// Finds the folder that holds a user's options and recovery copies. UserConfigFolder and
// UserDataFolder both ask PortableDataFolder first and take Qt's per-user location when its answer
// is empty, so a portable copy keeps both kinds in one folder.
QString PortableDataFolder() {
  // Asked by every option's read: the answer is found once for each program path.
  static std::string askedFor;
  static QString answer;
  if (AppState.ExePath.empty()) return {};
  if (askedFor == AppState.ExePath) return answer;
  // Set before the checks, so that an empty answer is remembered too and the disk is not asked
  // again for this path.
  askedFor = AppState.ExePath;
  answer.clear();
  const QString programDir = QFileInfo(QString::fromStdString(AppState.ExePath)).absolutePath();
  if (!QFileInfo::exists(programDir + QLatin1Char('/') + QLatin1String(kPortableMarker))) {
    return answer;
  }
  const QString folder = programDir + QLatin1Char('/') + QString::fromUtf8(kPortableFolder);
  const QString probe = QDir::toNativeSeparators(folder + QStringLiteral("/options.ini"));
  // mkpath also succeeds when the folder is already there, so the write probe is what detects a
  // write-protected disk.
  if (QDir().mkpath(folder) && platform::CanWriteFile(probe.toStdString())) answer = folder;
  return answer;
}

QString UserConfigFolder() {
  const QString portable = PortableDataFolder();
  return portable.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                            : portable;
}

QString UserDataFolder() {
  const QString portable = PortableDataFolder();
  return portable.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                            : portable;
}
