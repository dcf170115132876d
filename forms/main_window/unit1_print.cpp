// "Печать..." and "Сохранить как PDF...": the text with line numbers and a header on every
// page, in the light theme's colours, drawn off the window's thread.
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <memory>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "editor/print_document.h"
#include "editor/print_job.h"
#include "forms/main_window/unit1.h"
#include "forms/services/app_theme.h"
#include "forms/services/ui_seam.h"

namespace {

QString DocumentName() {
  const QString path = QString::fromUtf8(AppState.CurrentFile);
  return path.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path).fileName();
}

std::unique_ptr<QPrinter> MakePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(DocumentName());
  printer->setColorMode(QPrinter::Color);
  printer->setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
  return printer;
}

// Takes the text as it is now and draws it on a thread of its own; `done` gets the page count.
void StartPrint(TForm1& form, std::unique_ptr<QPrinter> printer, std::function<void(int)> done) {
  const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  // Paper is white whatever the screen shows: the light theme's colours, never the dark's.
  PrintSource source = TakePrintSource(
      *form.SynEdit1, EditorColoursOf(Theme::Light, SystemPalette()), DocumentName(), date);
  new PrintJob(std::move(printer), std::move(source), std::move(done), &form);
}

bool PrintRunning(const TForm1& form) { return form.findChild<PrintJob*>() != nullptr; }

}  // namespace

void TForm1::PrintClick() {
  if (PrintRunning(*this)) {
    SetStatus("Печать ещё идёт: дождитесь её конца.");
    return;
  }
  if (!Ui().HasPrinter()) {
    SetStatus("Принтер не установлен.");
    if (Ui().AskPdfWithoutPrinter(this, QString::fromUtf8(kNoPrinterQuestion))) SavePdfClick();
    return;
  }
  std::unique_ptr<QPrinter> printer = MakePrinter();
  if (!Ui().AskPrint(this, *printer)) return;
  SetStatus("Печать: страницы готовятся...");
  StartPrint(*this, std::move(printer), [this](int pages) {
    if (pages == 0) {
      const char* text = "Не удалось начать печать: принтер или файл недоступен.";
      SetStatus(text);
      Ui().Message(this, QString::fromUtf8(text));
      return;
    }
    SetStatus("Напечатано. Страниц в тексте: " + std::to_string(pages) + ".");
  });
}

void TForm1::SavePdfClick() {
  if (PrintRunning(*this)) {
    SetStatus("Печать ещё идёт: дождитесь её конца.");
    return;
  }
  const QString path = QString::fromUtf8(AppState.CurrentFile);
  FileDialogRequest request;
  request.filter = QStringLiteral("PDF|*.pdf");
  // Beside the source; an untitled text's PDF goes to the pupil's documents.
  request.directory = path.isEmpty()
                          ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                          : QFileInfo(path).absolutePath();
  request.fileName =
      (path.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path).completeBaseName()) +
      QStringLiteral(".pdf");
  request.defaultSuffix = QStringLiteral("pdf");
  const std::optional<QString> chosen = AskSaveName(this, request);
  if (!chosen) return;
  std::unique_ptr<QPrinter> printer = MakePrinter();
  // Qt writes the PDF itself: no PDF printer needed on either system.
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(*chosen);
  const QString shown = QDir::toNativeSeparators(*chosen);
  SetStatus("Сохранение в PDF: страницы готовятся...");
  StartPrint(*this, std::move(printer), [this, shown](int pages) {
    if (pages == 0) {
      const QString text = QStringLiteral(
                               "Не удалось записать PDF-файл «%1»: папка недоступна "
                               "для записи или файл открыт в другой программе.")
                               .arg(shown);
      SetStatus(text.toStdString());
      Ui().Message(this, text);
      return;
    }
    SetStatus(
        QStringLiteral("Сохранено в PDF: %1. Страниц: %2.").arg(shown).arg(pages).toStdString());
  });
}
