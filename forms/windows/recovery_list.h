// The list of kept recovery copies, and the view that sets a copy beside its file.
#pragma once

#include <QString>
#include <vector>

#include "forms/services/ui_seam.h"

class QWidget;

// Shows the rows modally and returns the first action the user takes; closing the
// window (Escape, the title bar) leaves every copy for later.
RecoveryAnswer RunRecoveryList(QWidget* parent, const std::vector<RecoveryRow>& rows);

// Shows a copy's text and the file's text side by side, scrolled together, until closed.
void RunComparison(QWidget* parent, const QString& title, const QString& copyText,
                   const QString& fileText);
