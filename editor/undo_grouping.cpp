// Undo steps of typing: a run of typing on one line is one step, ended by a line break or a pause.
#include "editor/undo_grouping.h"

#include "editor/sci_call.h"

void UndoGrouping::EndStep() {
  // An empty undo action is a boundary: the next edit does not join the one before.
  Sci(editor_, Sb::SCI_BEGINUNDOACTION);
  Sci(editor_, Sb::SCI_ENDUNDOACTION);
}

void UndoGrouping::BeforeInput(bool breaksLine) {
  if (breaksLine || (lastEdit_.isValid() && lastEdit_.elapsed() >= pauseMs_)) EndStep();
}

void UndoGrouping::AfterInput(bool changedText, bool breaksLine) {
  if (!changedText) return;
  lastEdit_.restart();
  if (breaksLine) EndStep();
}
