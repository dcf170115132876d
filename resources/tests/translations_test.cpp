// Qt's own texts come out in Russian once the embedded catalogues are installed.
#include "resources/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

TEST(Translations, QtBaseCatalogueIsEmbedded) {
  const QStringList names = QDir(QStringLiteral(":/velmor/translations")).entryList(QDir::Files);
  EXPECT_TRUE(names.contains(QStringLiteral("qtbase_ru.qm"))) << names.join(' ').toStdString();
  // A catalogue of other catalogues would fail to load as soon as one of them is missing.
  EXPECT_FALSE(names.contains(QStringLiteral("qt_ru.qm")));
}

TEST(Translations, StandardButtonsAndDialogsSpeakRussian) {
  InstallRussianTranslations(*QCoreApplication::instance());
  struct Case {
    const char* context;
    const char* source;
    const char* russian;
  };
  const Case cases[] = {
      {"QPlatformTheme", "Cancel", "Отмена"},
      {"QPlatformTheme", "&Yes", "&Да"},
      {"QPlatformTheme", "&No", "&Нет"},
      {"QPlatformTheme", "Save", "Сохранить"},
      {"QFileDialog", "File &name:", "&Имя файла:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source).toStdString(), c.russian)
        << c.context << " / " << c.source;
  }
}

}  // namespace
