// Velmor's entry point: sets the application up, creates the five windows and runs the event loop.
#include <QApplication>

#include "forms/main_window/application_arguments.h"
#include "forms/main_window/unit1.h"
#include "forms/services/log_file.h"
#include "forms/windows/window_refs.h"
#include "platform/program_info.h"
#include "resources/translations.h"

int main(int argc, char** argv) {
  // The application's own title; it captions the general error report.
  QCoreApplication::setApplicationName(QStringLiteral("Velmor"));
  // Qt 6 scales windows to the screen's pixel density by itself; the layout is
  // designed for 96 dots per inch.
  LogToFileFromEnvironment();
  ApplicationArguments arguments(argc, argv);
  QApplication app(arguments.QtArgc(), arguments.QtArgv());
  InstallRussianTranslations(app);

  CreateApplicationWindows(platform::ExecutablePath(), arguments.Velmor());
  Form1->showMaximized();
  const int code = QApplication::exec();
  // Nothing is saved and nothing asked here: closing the main window decided that already.
  DestroyApplicationWindows();
  return code;
}
