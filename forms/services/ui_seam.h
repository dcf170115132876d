// Every dialog and message box the windows show goes through here, so tests can answer them.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

struct FileDialogRequest {
  QString filter;            // "description|mask|description|mask..." as the commands give it
  QString directory;         // initial folder; empty = the platform's choice
  QString fileName;          // initial name; empty = none
  QString defaultSuffix;     // added when the typed name has none; empty = nothing added
  bool confirmOverwrite = true;
};

enum class ErrorReportChoice { Ok, Abort };
enum class SaveQuestionChoice { Save, Discard, Cancel };
enum class RecoveryChoice { Restore, Delete, Later };
enum class ExternalChangeChoice { Reload, Keep, Cancel };

// The window of a long piece of work: how far it got, and a cancel button.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Shows `percent` (0 to 100); false once the user cancelled.
  virtual bool Update(int percent) = 0;
};

class UiSeam {
 public:
  virtual ~UiSeam() = default;
  // The chosen name, or nullopt when cancelled.
  virtual std::optional<QString> OpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual std::optional<QString> ExistingDirectory(QWidget* parent) = 0;
  // The file chosen for saving exists: Да replaces it (true), Нет does not. A seam
  // that does not answer it replaces nothing.
  virtual bool ConfirmOverwrite(QWidget* parent, const QString& fileName);
  // Opens the progress window of a long piece of work (closed when destroyed).
  // A seam that does not show one never cancels.
  virtual std::unique_ptr<ProgressWindow> StartProgress(QWidget* parent, const QString& text);
  // A plain message box with an OK button.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // The general error report: caption "Velmor", OK and Abort.
  virtual ErrorReportChoice ErrorReport(QWidget* parent, const QString& text) = 0;
  // "Save changes?" with Да, Нет, Отмена.
  virtual SaveQuestionChoice AskSaveChanges(QWidget* parent, const QString& fileName) = 0;
  // The offer of a recovery copy, with Восстановить, Удалить, Позже. A seam that
  // does not answer it leaves every copy for later.
  virtual RecoveryChoice AskRecover(QWidget* parent, const QString& text);
  // A file changed by another program: Да (Reload), Нет (Keep) and, when withCancel, Отмена.
  virtual ExternalChangeChoice AskExternalChange(QWidget* parent, const QString& text,
                                                 bool withCancel) = 0;
  // "Перейти к строке": the number typed (any integer), or nullopt when cancelled.
  virtual std::optional<int> AskLineNumber(QWidget* parent, int current, int last) = 0;
  // Before text with characters CP866 lacks is written: `question` names them and
  // their lines. True = save with them replaced, false = cancel (write nothing).
  virtual bool ConfirmLossySave(QWidget* parent, const QString& question) = 0;
};

// The seam in force: the real dialogs unless a test installed its own.
UiSeam& Ui();
// Installs `seam` (not owned); nullptr restores the real dialogs.
void SetUi(UiSeam* seam);

// Runs the save dialog for `request` and gives the name to write: when the last
// component of the chosen name has no extension and the request has a default
// suffix, "." + suffix is added, whatever kind of dialog ran; when that made the
// name of an existing file, the overwrite question is asked for it. nullopt when
// the dialog was cancelled or the user chose not to replace the file.
std::optional<QString> AskSaveName(QWidget* parent, const FileDialogRequest& request);

// Converts the commands' filter form "СИ|*.c|Все(*.*)|*.*" into Qt's "СИ (*.c);;Все(*.*) (*)";
// the mask "*.*" becomes "*", which lists names without a dot too.
QString QtFilterFromPairs(const QString& pairs);

// Sets a file dialog up for a request: mode, filters (each shown by its description
// alone), start folder, name, suffix and the overwrite question.
enum class FileDialogKind { Open, Save };
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request, FileDialogKind kind);
