// Captions that show a file name literally, "[*]" included.
#include "forms/main_window/caption.h"

#include <QWidget>

QString LiteralCaption(const QString& name) {
  QString caption = name;
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return caption;
}

void ShowFileCaption(QWidget& window, const std::string& name) {
  window.setWindowTitle(LiteralCaption(QString::fromUtf8(name)));
}
