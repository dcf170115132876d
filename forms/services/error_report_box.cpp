// The general error report's message box and how its answer is read.
#include "forms/services/error_report_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

std::unique_ptr<QMessageBox> MakeErrorReportBox(QWidget* parent, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Velmor"), text,
                                           QMessageBox::Ok | QMessageBox::Abort, parent);
  box->setDefaultButton(QMessageBox::Ok);
  // Qt would make Abort the escape button (its reject role); closing means carry on.
  box->setEscapeButton(QMessageBox::Ok);
  // The text names the buttons «OK» and «Прервать»: keep them so whatever the translation.
  box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box->button(QMessageBox::Abort)->setText(QStringLiteral("Прервать"));
  return box;
}

ErrorReportChoice ErrorReportAnswer(const QMessageBox& box) {
  const QAbstractButton* abort = box.button(QMessageBox::Abort);
  return abort != nullptr && box.clickedButton() == abort ? ErrorReportChoice::Abort
                                                          : ErrorReportChoice::Ok;
}
