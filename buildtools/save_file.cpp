// Saving the editor's text to the current file in CP866 through FileLines.
#include "buildtools/save_file.h"

#include <memory>

#include "app/app_state.h"
#include "app/editor_port.h"
#include "buildtools/cp866.h"
#include "buildtools/source_checks.h"
#include "platform/string_list.h"

void SaveCurrentFile(EditorPort& editor) {
  CheckMayOverwrite(AppState.CurrentFile);
  if (!AppState.FileLines) AppState.FileLines = std::make_unique<platform::StringList>();
  AppState.FileLines->SetText(EncodeCp866(editor.WholeText()));
  AppState.FileLines->SaveToFile(AppState.CurrentFile);
  editor.MarkSaved();
}
