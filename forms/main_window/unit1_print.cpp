// "Печать...": the print dialog, then the text with line numbers and a header on every page.
#include <QDate>
#include <QFileInfo>
#include <QPrinter>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "editor/print_document.h"
#include "forms/main_window/unit1.h"
#include "forms/services/ui_seam.h"

void TForm1::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  const QString path = QString::fromUtf8(AppState.CurrentFile);
  const QString name = path.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path).fileName();
  printer.setDocName(name);
  printer.setColorMode(QPrinter::Color);
  printer.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
  if (!Ui().AskPrint(this, printer)) return;
  const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  const int pages = PrintDocument(*SynEdit1, printer, name, date);
  if (pages == 0) {
    Ui().Message(this, QStringLiteral("Не удалось начать печать: принтер или файл недоступен."));
    return;
  }
  SetStatus("Напечатано. Страниц в тексте: " + std::to_string(pages) + ".");
}
