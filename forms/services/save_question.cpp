// Asks through the dialog seam before characters that CP866 lacks are written as "?".
#include "forms/services/save_question.h"

#include <QString>

#include "buildtools/cp866_check.h"
#include "forms/services/ui_seam.h"

bool ConfirmCp866Save(QWidget* parent, const std::string& utf8) {
  const std::vector<Cp866LineLoss> losses = LinesOutsideCp866(utf8);
  if (losses.empty()) return true;
  return Ui().ConfirmLossySave(parent, QString::fromUtf8(Cp866LossQuestion(losses)));
}
