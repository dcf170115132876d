// A bare Qt window with one QScintilla editor showing a file: what start-up is measured against.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <Qsci/qsciscintilla.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  auto* editor = new QsciScintilla(&window);
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (file.open(QIODevice::ReadOnly)) editor->setText(QString::fromLatin1(file.readAll()));
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  }
  window.setCentralWidget(editor);
  window.showMaximized();
  return QApplication::exec();
}
