// Qt's own Russian texts (standard dialogs, buttons, context menus), compiled into the program.
#pragma once

class QCoreApplication;

// Installs every embedded Russian catalogue of Qt into app; the translators belong to app.
// A catalogue that does not load is skipped: the dialogs then keep Qt's English texts.
void InstallRussianTranslations(QCoreApplication& app);
