// The general error report's message box: OK carries on, and only a click on Abort ends the
// program.
#pragma once

#include <QString>
#include <memory>

#include "forms/services/ui_seam.h"

class QMessageBox;
class QWidget;

// A box captioned "Velmor" with the text and the buttons OK and Abort. Escape
// and the title bar's close button answer OK: a slip of a key must never kill
// the program with its unsaved text.
std::unique_ptr<QMessageBox> MakeErrorReportBox(QWidget* parent, const QString& text);

// The answer of a finished box: Abort only when its Abort button was clicked.
ErrorReportChoice ErrorReportAnswer(const QMessageBox& box);
