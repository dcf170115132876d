#include "forms/services/command_runner.h"

#include <cstdlib>
#include <exception>

#include "forms/services/ui_seam.h"

QString ErrorReportText(const QString& message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  text += QStringLiteral(
      "\n\nНажмите «OK», чтобы продолжить (данные могут быть повреждены).\n"
      "Нажмите «Прервать», чтобы завершить программу.");
  return text;
}

void RunGuarded(QWidget* parent, const std::function<void()>& command) {
  QString message;
  try {
    command();
    return;
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Неизвестная ошибка");
  }
  if (Ui().ErrorReport(parent, ErrorReportText(message)) == ErrorReportChoice::Abort) {
    // Abort means "kill the program": no event loop, no destructors, nothing saved.
    std::_Exit(1);
  }
}

void RunSilently(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    // Deliberately silent: these commands report nothing of their own.
  }
}
