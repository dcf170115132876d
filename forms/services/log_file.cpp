// The program's log lines written to a file named by VELMOR_LOG_FILE.
#include "forms/services/log_file.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QFile* logFile = nullptr;
QMutex logMutex;

void WriteLine(QtMsgType, const QMessageLogContext&, const QString& message) {
  const QMutexLocker lock(&logMutex);
  logFile->write(message.toUtf8());
  logFile->write("\n", 1);
  logFile->flush();
}

}  // namespace

void LogToFileFromEnvironment() {
  const QString name = qEnvironmentVariable("VELMOR_LOG_FILE");
  if (name.isEmpty() || logFile != nullptr) return;
  auto* file = new QFile(name);  // kept until the process ends: log lines come until then
  if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
    delete file;
    return;
  }
  logFile = file;
  qInstallMessageHandler(WriteLine);
  // The program's own information lines (what the debugger told the pupil, ...) go there too.
  QLoggingCategory::setFilterRules(QStringLiteral("velmor.*.info=true"));
}
