// The main window's file commands: open, save, save as, templates, the starter file, re-reading.
#include <QRadioButton>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "buildtools/save_file.h"
#include "buildtools/source_checks.h"
#include "buildtools/templates.h"
#include "editor/editor_component.h"
#include "forms/ui_seam.h"
#include "forms/unit1.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/string_list.h"

namespace {

platform::PathStyle Style() { return platform::NativeValues().pathStyle; }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Reads CurrentFile through FileLines into the editor as a freshly loaded file.
// A folder, a device or an oversized file is refused before the editor is
// cleared; a file that fails to load is never overwritten unseen afterwards.
void ReadCurrentFileIntoEditor(EditorComponent& editor) {
  CheckBeforeLoading(AppState.CurrentFile);
  editor.ClearAll();
  try {
    AppState.FileLines->LoadFromFile(AppState.CurrentFile);
  } catch (...) {
    NoteLoadFailed(AppState.CurrentFile);
    throw;
  }
  editor.LoadText(DecodeCp866(AppState.FileLines->Text()));
  NoteMayOverwrite(AppState.CurrentFile);
  // What a save cut short (a killed program, a power cut) left beside the file.
  platform::RemoveStaleTemporaries(AppState.CurrentFile);
}

}  // namespace

void TForm1::OpenFile() {
  if (AppState.FileExt == ".c") RadioButton1->setChecked(true);
  if (AppState.FileExt == ".cpp") RadioButton2->setChecked(true);
  if (AppState.FileExt == ".h") RadioButton3->setChecked(true);
  ReadCurrentFileIntoEditor(*SynEdit1);
  setWindowTitle(QString::fromUtf8(AppState.CurrentFile));
  platform::SetCurrentDir(platform::DirectoryPart(AppState.CurrentFile, Style()));
}

void TForm1::SpeedButton6Click() {
  FileDialogRequest request;
  if (RadioButton1->isChecked()) request.filter = QStringLiteral("СИ|*.c|Все(*.*)|*.*");
  if (RadioButton2->isChecked()) request.filter = QStringLiteral("С++|*.cpp|Все(*.*)|*.*");
  if (RadioButton3->isChecked()) request.filter = QStringLiteral("h|*.h|Все(*.*)|*.*");
  const std::optional<QString> chosen = Ui().OpenFileName(this, request);
  if (!chosen) return;
  AppState.CurrentFile = ToUtf8(*chosen);
  AppState.FileExt = platform::Extension(AppState.CurrentFile, Style());
  OpenFile();
}

namespace {

FileDialogRequest SaveRequest(const QRadioButton* c, const QRadioButton* cpp,
                              const QRadioButton* header) {
  FileDialogRequest request;
  if (c->isChecked()) request.filter = QStringLiteral("c|*.c");
  if (cpp->isChecked()) request.filter = QStringLiteral("cpp|*.cpp");
  if (header->isChecked()) request.filter = QStringLiteral("h|*.h");
  return request;
}

}  // namespace

void TForm1::SpeedButton3Click() {
  const FileDialogRequest request = SaveRequest(RadioButton1, RadioButton2, RadioButton3);
  const std::optional<QString> chosen = Ui().SaveFileName(this, request);
  if (!chosen) return;
  AppState.CurrentFile = ToUtf8(*chosen);
  NoteMayOverwrite(AppState.CurrentFile);  // the save dialog asked before replacing
  SaveCurrentFile(*SynEdit1);
}

void TForm1::SpeedButton4Click() {
  const FileDialogRequest request = SaveRequest(RadioButton1, RadioButton2, RadioButton3);
  if (AppState.CurrentFile.empty()) {
    const std::optional<QString> chosen = Ui().SaveFileName(this, request);
    if (!chosen) return;
    AppState.CurrentFile = ToUtf8(*chosen);
    NoteMayOverwrite(AppState.CurrentFile);
  }
  SaveCurrentFile(*SynEdit1);
}

void TForm1::SpeedButton5Click() {
  // One undo step takes the whole template back.
  SynEdit1->beginUndoAction();
  try {
    if (RadioButton1->isChecked()) FillCTemplate(*SynEdit1);
    if (RadioButton2->isChecked()) FillCppTemplate(*SynEdit1);
  } catch (...) {
    SynEdit1->endUndoAction();
    throw;
  }
  SynEdit1->endUndoAction();
}

void TForm1::SpeedButton10Click() {
  const platform::PathStyle style = Style();
  RadioButton2->setChecked(true);
  AppState.ScriptLines = std::make_unique<platform::StringList>();
  struct ReleaseScriptLines {
    ~ReleaseScriptLines() { AppState.ScriptLines.reset(); }
  } release;

  const std::string folder = platform::DirectoryPart(AppState.ExePath, style);
  const std::string testName = folder + AppState.PathDelim + "first.cpp";
  if (platform::FileExists(testName)) {
    AppState.CurrentFile = testName;
    AppState.FileDir = platform::DirectoryPart(AppState.CurrentFile, style) + AppState.PathDelim;
    ReadCurrentFileIntoEditor(*SynEdit1);
  } else {
    platform::SetCurrentDir(AppState.ProgramDir);
    // ProgramDir ends with the delimiter already: the name holds two in a row,
    // which the file system reads as the same file.
    AppState.CurrentFile = AppState.ProgramDir + AppState.PathDelim + "first.cpp";
    AppState.FileDir = AppState.ProgramDir;
    AppState.ScriptLines->Clear();
    for (const std::string& line : StarterFileLines()) AppState.ScriptLines->Add(line);
    AppState.FileLines->SetText(EncodeCp866(AppState.ScriptLines->Text()));
    AppState.FileLines->SaveToFile(AppState.CurrentFile);
    ReadCurrentFileIntoEditor(*SynEdit1);
  }
  setWindowTitle(QString::fromUtf8(AppState.CurrentFile));
}

namespace {

// Re-reads CurrentFile's bytes and shows them decoded by `decode`. The editor is
// cleared first, so a file that cannot be read leaves it empty.
void ReReadCurrentFile(EditorComponent& editor, std::string (*decode)(std::string_view)) {
  CheckBeforeLoading(AppState.CurrentFile);
  editor.ClearAll();
  platform::StringList lines;
  lines.LoadFromFile(AppState.CurrentFile);
  editor.SetWholeText(decode(lines.Text()));
}

}  // namespace

void TForm1::Button4Click() { ReReadCurrentFile(*SynEdit1, &DecodeCp866); }

void TForm1::Button1Click() { ReReadCurrentFile(*SynEdit1, &DecodeCp1251); }
