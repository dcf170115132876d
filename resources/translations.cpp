// Loads Qt's Russian catalogues from the resources and hands them to the application.
#include "resources/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

void InstallRussianTranslations(QCoreApplication& app) {
  // The catalogues are stored uncompressed, so QTranslator uses the resource data in place.
  const QDir dir(QStringLiteral(":/velmor/translations"));
  const QStringList names = dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    auto* translator = new QTranslator(&app);
    if (translator->load(dir.filePath(name))) {
      QCoreApplication::installTranslator(translator);
    } else {
      delete translator;
    }
  }
}
