// The main window's file commands: open, save, save as, templates, the starter file, re-reading.
#include <QLabel>
#include <QRadioButton>

#include "app/app_state.h"
#include "app/settings_places.h"
#include "buildtools/cp866.h"
#include "buildtools/save_file.h"
#include "buildtools/source_checks.h"
#include "buildtools/source_encoding.h"
#include "buildtools/templates.h"
#include "editor/editor_component.h"
#include "forms/main_window/caption.h"
#include "forms/services/command_runner.h"
#include "forms/services/recovery_keeper.h"
#include "forms/services/save_question.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/string_list.h"

namespace {

platform::PathStyle Style() { return platform::NativeValues().pathStyle; }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// A name from a file dialog, with the system's delimiters (Qt's dialogs give "/").
std::string DialogName(const QString& chosen) {
  return platform::NativeSeparators(ToUtf8(chosen), Style());
}

// Reads CurrentFile through FileLines into the editor as a freshly loaded file:
// CP866, or UTF-8 when the bytes are plainly that. A folder, a device or an
// oversized file is refused before the editor is cleared; a file that fails to
// load is never overwritten unseen afterwards. The recovery copies learn what the
// text came from.
SourceEncoding ReadCurrentFileIntoEditor(EditorComponent& editor, RecoveryKeeper& recovery) {
  CheckBeforeLoading(AppState.CurrentFile);
  editor.ClearAll();
  try {
    const std::string bytes = platform::ReadWholeFile(AppState.CurrentFile);
    AppState.FileLines->SetText(bytes);
    recovery.NoteFileRead(bytes);
  } catch (...) {
    NoteLoadFailed(AppState.CurrentFile);
    throw;
  }
  DecodedSource decoded = DecodeSourceFile(AppState.FileLines->Text());
  editor.LoadText(decoded.text);
  NoteMayOverwrite(AppState.CurrentFile);
  // What a save cut short (a killed program, a power cut) left beside the file.
  platform::RemoveStaleTemporaries(AppState.CurrentFile);
  return decoded.encoding;
}

const QString kUtf8Note =
    QStringLiteral("Файл прочитан в кодировке UTF-8; сохранён он будет в CP866");

// Says in the status bar that the file was read as UTF-8; a CP866 file takes the
// note of an earlier file away.
void ShowEncodingNote(QLabel& status, SourceEncoding encoding) {
  if (encoding == SourceEncoding::Utf8) {
    status.setText(kUtf8Note);
  } else if (status.text() == kUtf8Note) {
    status.clear();
  }
}

}  // namespace

void TForm1::OpenFile() {
  if (AppState.FileExt == ".c") RadioButton1->setChecked(true);
  if (AppState.FileExt == ".cpp") RadioButton2->setChecked(true);
  if (AppState.FileExt == ".h") RadioButton3->setChecked(true);
  CheckBeforeLoading(AppState.CurrentFile);
  // The messages and marks of the build before were about another text.
  ClearMessages();
  const SourceEncoding encoding = ReadCurrentFileIntoEditor(*SynEdit1, *recovery_);
  // What the status bar said was about the text before (a build, a run, a check).
  StatusText->clear();
  ShowEncodingNote(*StatusText, encoding);
  ShowFileCaption(*this, AppState.CurrentFile);
  AfterFileRead(true);
  platform::SetCurrentDir(platform::DirectoryPart(AppState.CurrentFile, Style()));
}

void TForm1::SpeedButton6Click() {
  if (!MayReplaceText()) return;
  FileDialogRequest request;
  if (RadioButton1->isChecked()) request.filter = QStringLiteral("СИ|*.c|Все(*.*)|*.*");
  if (RadioButton2->isChecked()) request.filter = QStringLiteral("С++|*.cpp|Все(*.*)|*.*");
  if (RadioButton3->isChecked()) request.filter = QStringLiteral("h|*.h|Все(*.*)|*.*");
  const std::optional<QString> chosen = Ui().OpenFileName(this, request);
  if (!chosen) return;
  OpenChosenFile(DialogName(*chosen));
}

void TForm1::OpenChosenFile(const std::string& name) {
  // A folder, a device, a FIFO or an oversized file is refused before anything
  // changes: the editor keeps its text, its file's name, the caption and the kind.
  CheckBeforeLoading(name);
  AppState.CurrentFile = name;
  AppState.FileExt = platform::Extension(AppState.CurrentFile, Style());
  OpenFile();
}

namespace {

// The save dialog's filter and the extension a name typed without one gets, from the kind.
FileDialogRequest SaveRequest(const QRadioButton* c, const QRadioButton* cpp,
                              const QRadioButton* header) {
  FileDialogRequest request;
  if (c->isChecked()) request.filter = QStringLiteral("c|*.c");
  if (cpp->isChecked()) request.filter = QStringLiteral("cpp|*.cpp");
  if (header->isChecked()) request.filter = QStringLiteral("h|*.h");
  if (c->isChecked()) request.defaultSuffix = QStringLiteral("c");
  if (cpp->isChecked()) request.defaultSuffix = QStringLiteral("cpp");
  if (header->isChecked()) request.defaultSuffix = QStringLiteral("h");
  return request;
}

}  // namespace

void TForm1::SpeedButton3Click() {
  const FileDialogRequest request = SaveRequest(RadioButton1, RadioButton2, RadioButton3);
  const std::optional<QString> chosen = AskSaveName(this, request);
  if (!chosen) return;
  if (!ConfirmCp866Save(this, SynEdit1->WholeText())) return;
  AppState.CurrentFile = DialogName(*chosen);
  NoteMayOverwrite(AppState.CurrentFile);  // the save dialog asked before replacing
  // The caption names the file being edited from now on, even if writing fails.
  ShowFileCaption(*this, AppState.CurrentFile);
  SaveCurrentFile(*SynEdit1);
}

void TForm1::SpeedButton4Click() {
  const FileDialogRequest request = SaveRequest(RadioButton1, RadioButton2, RadioButton3);
  if (AppState.CurrentFile.empty()) {
    const std::optional<QString> chosen = AskSaveName(this, request);
    if (!chosen) return;
    if (!ConfirmCp866Save(this, SynEdit1->WholeText())) return;
    AppState.CurrentFile = DialogName(*chosen);
    AppState.FileExt = platform::Extension(AppState.CurrentFile, Style());
    NoteMayOverwrite(AppState.CurrentFile);
    ShowFileCaption(*this, AppState.CurrentFile);
  } else if (!MayOverwriteCurrentFile() || !ConfirmCp866Save(this, SynEdit1->WholeText())) {
    return;
  }
  SaveCurrentFile(*SynEdit1);
}

void TForm1::SpeedButton5Click() {
  // A header has no template: nothing changes.
  if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) return;
  if (!MayReplaceText()) return;
  ClearMessages();
  StatusText->clear();
  // The new program is a text of its own: a save asks for its name, and the file
  // that was open before is never written with it.
  ForgetCurrentFile();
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

void TForm1::ForgetCurrentFile() {
  AppState.CurrentFile.clear();
  AppState.FileExt.clear();
  setWindowTitle(designedCaption_);
  fileWatch_.Note(QString());
}

void TForm1::SpeedButton10Click() {
  if (!MayReplaceText()) return;
  StatusText->clear();
  const platform::PathStyle style = Style();
  RadioButton2->setChecked(true);
  AppState.ScriptLines = std::make_unique<platform::StringList>();
  struct ReleaseScriptLines {
    ~ReleaseScriptLines() { AppState.ScriptLines.reset(); }
  } release;

  const std::string folder = platform::DirectoryPart(AppState.ExePath, style);
  const std::string testName = folder + AppState.PathDelim + "first.cpp";
  const SettingsPlace place = PlaceForWriting(testName, "first.cpp");
  if (place.perUser) {
    // The program's folder is read-only: the user's own first.cpp, made from the
    // program's one when there is one (an administrator's starter), else from the built-in text.
    if (!platform::FileExists(place.write)) {
      PrepareUserFolder(place);
      if (platform::FileExists(testName)) {
        platform::WriteWholeFile(place.write, platform::ReadWholeFile(testName));
      } else {
        for (const std::string& line : StarterFileLines()) AppState.ScriptLines->Add(line);
        AppState.FileLines->SetText(EncodeCp866(AppState.ScriptLines->Text()));
        AppState.FileLines->SaveToFile(place.write);
      }
    }
    AppState.CurrentFile = place.write;
    AppState.FileDir = platform::DirectoryPart(AppState.CurrentFile, style) + AppState.PathDelim;
    ShowEncodingNote(*StatusText, ReadCurrentFileIntoEditor(*SynEdit1, *recovery_));
  } else if (platform::FileExists(testName)) {
    AppState.CurrentFile = testName;
    AppState.FileDir = platform::DirectoryPart(AppState.CurrentFile, style) + AppState.PathDelim;
    ShowEncodingNote(*StatusText, ReadCurrentFileIntoEditor(*SynEdit1, *recovery_));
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
    ShowEncodingNote(*StatusText, ReadCurrentFileIntoEditor(*SynEdit1, *recovery_));
  }
  ShowFileCaption(*this, AppState.CurrentFile);
  ClearMessages();
  AfterFileRead(true);
}

namespace {

// Re-reads CurrentFile's bytes and shows them decoded by `decode`. The editor is
// cleared first, so a file that cannot be read leaves it empty.
void ReReadCurrentFile(EditorComponent& editor, RecoveryKeeper& recovery,
                      std::string (*decode)(std::string_view)) {
  CheckBeforeLoading(AppState.CurrentFile);
  editor.ClearAll();
  const std::string bytes = platform::ReadWholeFile(AppState.CurrentFile);
  recovery.NoteFileRead(bytes);
  platform::StringList lines;
  lines.SetText(bytes);
  editor.SetWholeText(decode(lines.Text()));
}

}  // namespace

void TForm1::Button4Click() {
  if (!MayReplaceText()) return;
  ReReadCurrentFile(*SynEdit1, *recovery_, &DecodeCp866);
  ShowEncodingNote(*StatusText, SourceEncoding::Cp866);
  AfterFileRead(false);
}

void TForm1::Button1Click() {
  if (!MayReplaceText()) return;
  ReReadCurrentFile(*SynEdit1, *recovery_, &DecodeCp1251);
  ShowEncodingNote(*StatusText, SourceEncoding::Cp866);
  AfterFileRead(false);
}

void TForm1::ShowRecoveredText(const std::string& name, const std::string& kind,
                               const std::string& text) {
  const platform::PathStyle style = Style();
  AppState.CurrentFile = name;
  AppState.FileExt = platform::Extension(name, style);
  if (kind == ".c") RadioButton1->setChecked(true);
  if (kind == ".cpp") RadioButton2->setChecked(true);
  if (kind == ".h") RadioButton3->setChecked(true);
  ShowEncodingNote(*StatusText, SourceEncoding::Cp866);
  if (name.empty()) {
    setWindowTitle(designedCaption_);
  } else {
    AppState.FileDir = platform::DirectoryPart(name, style) + AppState.PathDelim;
    ShowFileCaption(*this, name);
    // The text belongs to that file as it stands: the user may save it there.
    NoteMayOverwrite(name);
    RunSilently([&] { platform::SetCurrentDir(platform::DirectoryPart(name, style)); });
  }
  // A save asks, as in the session that was ended, when another program changes the
  // file from now on.
  fileWatch_.Note(QString::fromUtf8(name));
  // Unsaved edits: undo leads back to an empty text, never to the text shown before.
  SynEdit1->LoadText(std::string());
  SynEdit1->SetWholeText(text);
}

void TForm1::MenuItemRecoveryCopiesClick() { recovery_->ShowKeptCopies(); }
