// The main window's snippets, console-hold lines and HTML export.
#include <QRadioButton>
#include <algorithm>

#include "app/app_state.h"
#include "buildtools/snippets.h"
#include "editor/editor_component.h"
#include "editor/html_exporter.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

// Puts ready-made pieces of text into SynEdit1 and writes the whole text out as an HTML file. The
// snippet commands all pass through InsertSnippetCommand, which makes one undo group of whatever
// the insertion changes. Stop groups its edit in the same way, after taking the language from the
// radio buttons. The export only reads the editor, and the one thing it keeps between uses is the
// last chosen name, in SaveDialogHtmlFileName.
void TForm1::InsertSnippetCommand(int snippet) {
  SynEdit1->beginUndoAction();
  try {
    InsertSnippet(*SynEdit1, static_cast<Snippet>(snippet));
  } catch (...) {
    // The group is closed on this path too, since an open one would swallow the user's later edits
    // into the same undo step.
    SynEdit1->endUndoAction();
    throw;
  }
  SynEdit1->endUndoAction();
}

void TForm1::MenuItem44Click() { InsertSnippetCommand(static_cast<int>(Snippet::IncludeIostream)); }
void TForm1::MenuItem47Click() { InsertSnippetCommand(static_cast<int>(Snippet::IncludeStdio)); }
void TForm1::MenuItem45Click() { InsertSnippetCommand(static_cast<int>(Snippet::UsingNamespace)); }
void TForm1::MenuItem46Click() { InsertSnippetCommand(static_cast<int>(Snippet::Main)); }
void TForm1::MenuItem48Click() { InsertSnippetCommand(static_cast<int>(Snippet::If)); }
void TForm1::MenuItem49Click() { InsertSnippetCommand(static_cast<int>(Snippet::IfElse)); }
void TForm1::MenuItem50Click() { InsertSnippetCommand(static_cast<int>(Snippet::For)); }
void TForm1::MenuItem51Click() { InsertSnippetCommand(static_cast<int>(Snippet::While)); }
void TForm1::MenuItem52Click() { InsertSnippetCommand(static_cast<int>(Snippet::DoWhile)); }
void TForm1::MenuItem53Click() { InsertSnippetCommand(static_cast<int>(Snippet::Array)); }

void TForm1::MenuItem12Click() { Stop(); }

void TForm1::Stop() {
  // The kind stays None when neither the C nor the C++ button is checked, as for a header.
  ConsoleHoldKind kind = ConsoleHoldKind::None;
  if (RadioButton2->isChecked()) kind = ConsoleHoldKind::Cpp;
  if (RadioButton1->isChecked()) kind = ConsoleHoldKind::C;
  SynEdit1->beginUndoAction();
  try {
    ::Stop(*SynEdit1, kind);
  } catch (...) {
    SynEdit1->endUndoAction();
    throw;
  }
  SynEdit1->endUndoAction();
}

void TForm1::MenuItem31Click() {
  // The document is rendered before the dialog opens, from the whole text.
  const QByteArray document = RenderHtmlDocument(*SynEdit1, QStringLiteral("File_export_html"));
  FileDialogRequest request;
  request.filter = QStringLiteral("Документ HTML (*.htm,*.html)|*.htm;*.html");
  request.directory = QString::fromUtf8(AppState.FileDir);
  request.fileName = SaveDialogHtmlFileName;
  request.defaultSuffix = QStringLiteral("html");
  request.confirmOverwrite = false;
  const std::optional<QString> chosen = Ui().SaveFileName(this, request);
  // Cancelling leaves the remembered name as it was and writes nothing.
  if (!chosen) return;
  QString fileName = QString::fromStdString(
      platform::NativeSeparators(chosen->toStdString(), platform::NativeValues().pathStyle));
  // A name typed without an extension gets ".html", whichever dialog answered.
  const int slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
  // The last dot counts only after the last separator: in "C:\my.dir\page" the dot is at 5 and the
  // separator at 9, so ".html" is added. A bare "page" gives -1 for both and gets it too.
  if (fileName.lastIndexOf(QLatin1Char('.')) <= slash) fileName += QStringLiteral(".html");
  // Stored before the write, so the next dialog offers this name even if writing fails.
  SaveDialogHtmlFileName = fileName;
  try {
    platform::WriteWholeFile(fileName.toUtf8().toStdString(),
                             std::string_view(document.constData(), document.size()));
  } catch (...) {
    Ui().Message(this, QStringLiteral("Ошибка при сохранении файла"));
  }
}
