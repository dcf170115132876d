// Every dialog and message box the windows show goes through here, so tests can answer them.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QInputDialog;
class QPrinter;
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

// One kept recovery copy as the list of copies shows it.
struct RecoveryRow {
  QString file;       // the file it belongs to, or "Без имени"
  QString time;       // when it was written
  QString size;       // the text's size
  QString firstLine;  // its first line that is not blank
  QString state;      // "", "файл с тех пор изменён" or "файл удалён"
  bool changed = false;  // its file changed since: restored as a new text, compared on request
};
enum class RecoveryAction { Restore, Delete, Later, Compare };
// What the user did in the list: an action on one row, or (row -1) on every row.
struct RecoveryAnswer {
  RecoveryAction action = RecoveryAction::Later;
  int row = -1;
};
enum class ExternalChangeChoice { Reload, Keep, Cancel };
enum class StaleProgramChoice { Rebuild, RunOld, Cancel };
enum class RunningProgramChoice { Stop, RunAnother, Cancel };
enum class ImportChoice { Add, Replace, Cancel };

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
  // The list of kept recovery copies, with Восстановить, Сравнить, Удалить, Позже for
  // the chosen row and for all; returns the first action taken (the caller shows the
  // list again while rows are left). A seam that does not answer it leaves every copy
  // for later.
  virtual RecoveryAnswer AskRecoveryList(QWidget* parent, const std::vector<RecoveryRow>& rows);
  // Before copies are deleted: Удалить (true) or Отмена. Unanswered: nothing is deleted.
  virtual bool ConfirmDeleteCopies(QWidget* parent, const QString& question);
  // A copy's text beside its file's text as it is on disk now.
  virtual void ShowComparison(QWidget* parent, const QString& title, const QString& copyText,
                              const QString& fileText);
  // A file changed by another program: Да (Reload), Нет (Keep) and, when withCancel, Отмена.
  virtual ExternalChangeChoice AskExternalChange(QWidget* parent, const QString& text,
                                                 bool withCancel) = 0;
  // "Перейти к строке": the number typed (any integer), or nullopt when cancelled.
  virtual std::optional<int> AskLineNumber(QWidget* parent, int current, int last) = 0;
  // Before text with characters CP866 lacks is written: `question` names them and
  // their lines. True = save with them replaced, false = cancel (write nothing).
  virtual bool ConfirmLossySave(QWidget* parent, const QString& question) = 0;
  // Before a program built from an older text (or after a failed build) runs:
  // "Программа собрана из старого текста. Собрать заново и запустить?" with Да
  // (Rebuild), Запустить старую (RunOld), Отмена. A seam that does not answer cancels.
  virtual StaleProgramChoice AskStaleProgram(QWidget* parent);
  // A program started earlier still runs: Да (stop it, then start), Нет (start
  // another copy), Отмена. A seam that does not answer cancels.
  virtual RunningProgramChoice AskProgramRunning(QWidget* parent);
  // The window is closed while a build runs: true = stop the build and close.
  // A seam that does not answer keeps the window.
  virtual bool AskStopBuildToClose(QWidget* parent);
  // The pupil types into the text while a program is being debugged: true = end
  // the debugging and edit. A seam that does not answer keeps debugging.
  virtual bool AskEndDebuggingToEdit(QWidget* parent);
  // The print dialog for `printer`: printer or PDF file, pages, colour or grayscale
  // (grayscale prints black on white). True = print. A seam that does not answer prints
  // nothing.
  virtual bool AskPrint(QWidget* parent, QPrinter& printer);
  // Whether the system has a printer to print on (the real answer in every seam but the tests').
  virtual bool HasPrinter();
  // No printer is installed: `text` says so and offers a PDF file instead (Да = true, Нет).
  // A seam that does not answer saves nothing.
  virtual bool AskPdfWithoutPrinter(QWidget* parent, const QString& text);
  // No compiler could be started: `text` says what is missing and where it was
  // looked for, and asks whether to open the settings window (Да = true, Нет).
  // A seam that does not answer opens nothing.
  virtual bool AskOpenCompilerSettings(QWidget* parent, const QString& text);
  // Before tests are imported: `text` tells what was found and what is left out and why;
  // Добавить (Add), Заменить (Replace, offered when `canReplace`: the tab holds tests), Отмена.
  // A seam that does not answer adds.
  virtual ImportChoice AskImport(QWidget* parent, const QString& text, bool canReplace);
};

inline constexpr const char* kEndDebuggingQuestion =
    "Идёт отладка: текст программы сейчас нельзя менять. Закончить отладку и править текст?";

inline constexpr const char* kNoPrinterQuestion =
    "Принтер не установлен: напечатать текст не на чем. Сохранить его как PDF-файл, чтобы "
    "напечатать на другом компьютере?";

// The texts of those three questions.
inline constexpr const char* kStaleProgramQuestion =
    "Программа собрана из старого текста. Собрать заново и запустить?";
inline constexpr const char* kProgramRunningQuestion =
    "Программа, запущенная раньше, ещё работает. Остановить её перед новым запуском?";
inline constexpr const char* kStopBuildToCloseQuestion =
    "Идёт сборка программы. Остановить её и закрыть окно?";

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
// A request without a start folder starts in DialogStartFolder().
enum class FileDialogKind { Open, Save };
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request, FileDialogKind kind);
// Sets the folder chooser up: folders only, starting in DialogStartFolder(), and the
// folder clicked is the one chosen.
void SetUpFolderDialog(QFileDialog& dialog);
// Where a dialog starts when its command names no folder: the current source's
// folder, or the user's documents for an untitled text; never the program's own
// folder, which the process's current directory may be.
QString DialogStartFolder();
// Sets the go-to-line dialog up: lines 1..`last` named, `current` proposed, and wide
// enough for its whole title.
void SetUpGoToLineDialog(QInputDialog& dialog, int last, int current);
