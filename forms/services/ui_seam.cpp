/*
 * Shows the program's dialogs with Qt and turns the button pressed into a bool, an enum or an
 * optional value. Callers reach them through Ui(), which gives the object set by SetUi() or, when
 * there is none, a RealUi built on first use. UiSeam itself answers many of the questions without
 * showing anything, so a replacement overrides just those it cares about. AskSaveName() wraps the
 * save dialog, adds a missing extension and sends both of its questions through Ui(), so a
 * replacement sees them too. Qt allows widgets on the GUI thread only, so the dialogs have to be
 * asked for there.
 */
#include "forms/services/ui_seam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <climits>

#include "app/app_state.h"
#include "forms/services/error_report_box.h"
#include "forms/windows/recovery_list.h"

namespace {

// A question answered Да or Нет; Escape answers Нет. True = Да.
bool AskYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& text, bool yesByDefault) {
  // NoButton means the box brings no buttons of its own: the two added below carry Russian labels
  // whatever language Qt itself runs in.
  QMessageBox box(icon, QStringLiteral("Velmor"), text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
  box.setDefaultButton(yesByDefault ? yes : no);
  box.setEscapeButton(no);
  box.exec();
  // The clicked button is compared by pointer because the value exec() returns says nothing useful
  // for custom buttons. Closing the box by its title bar counts as the escape button, so it gives
  // false as well.
  return box.clickedButton() == yes;
}

// The window lives exactly as long as this object: whoever holds the pointer from StartProgress()
// closes the window by dropping it. The dialog is a member and also a Qt child of `parent`, so
// this object must be destroyed before the parent window is.
class ProgressBox : public ProgressWindow {
 public:
  ProgressBox(QWidget* parent, const QString& text)
      : dialog_(text, QStringLiteral("Отмена"), 0, 100, parent) {
    dialog_.setWindowTitle(QStringLiteral("Velmor"));
    // The window behind takes no input meanwhile; the cancel button does.
    dialog_.setWindowModality(Qt::WindowModal);
    // Qt otherwise waits some seconds before it shows a progress dialog, and short work would run
    // with no window to cancel.
    dialog_.setMinimumDuration(0);
    // With these two left on, reaching 100 would reset and hide the dialog while the caller may
    // still be finishing. Off, it stays until this object is destroyed.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  bool Update(int percent) override {
    // A percentage worked out slightly wrong stays on the bar: 104 is shown as 100 and -3 as 0.
    dialog_.setValue(std::clamp(percent, 0, 100));
    // The work runs on the thread that draws the window, so a click on the cancel button is
    // noticed only here. Timers and queued calls are delivered here too: the caller must be ready
    // for other code to run inside Update().
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

// Stands in where no window is shown. Callers of the base StartProgress() get a real object and
// need no null test, and their work runs to its end.
class StillProgress : public ProgressWindow {
 public:
  bool Update(int) override { return true; }
};

// The dialogs built here live on the stack and are gone when the method returns. exec() runs an
// event loop of its own, so timers and queued calls go on arriving while a question is open, and
// the caller's state may have changed by the time the answer comes.
class RealUi : public UiSeam {
 public:
  std::optional<QString> OpenFileName(QWidget* parent, const FileDialogRequest& request) override {
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, request, FileDialogKind::Open);
    return Run(dialog);
  }

  std::optional<QString> SaveFileName(QWidget* parent, const FileDialogRequest& request) override {
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, request, FileDialogKind::Save);
    return Run(dialog);
  }

  // Shared by the three choosers. An accepted dialog with an empty name counts as cancelled, so a
  // caller that gets a value can rely on its not being empty. The set-up functions choose modes
  // that pick a single entry, so the first one is the whole answer.
  static std::optional<QString> Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return files.first();
  }

  std::optional<QString> ExistingDirectory(QWidget* parent) override {
    QFileDialog dialog(parent);
    SetUpFolderDialog(dialog);
    return Run(dialog);
  }

  std::unique_ptr<ProgressWindow> StartProgress(QWidget* parent, const QString& text) override {
    return std::make_unique<ProgressBox>(parent, text);
  }

  bool ConfirmOverwrite(QWidget* parent, const QString& fileName) override {
    // Нет is the default, so Enter alone replaces nothing. The separators are changed for display
    // only: on Windows "C:/lab/a.c" reads "C:\lab\a.c".
    return AskYesNo(
        parent, QMessageBox::Warning,
        QStringLiteral("Файл «%1» уже есть. Заменить его?").arg(QDir::toNativeSeparators(fileName)),
        false);
  }

  void Message(QWidget* parent, const QString& text) override {
    // The caption is the application's display name here, not the fixed one the questions use.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
  }

  ErrorReportChoice ErrorReport(QWidget* parent, const QString& text) override {
    const std::unique_ptr<QMessageBox> box = MakeErrorReportBox(parent, text);
    box->exec();
    // The answer is read from the box itself, so it has to be taken before the box goes out of
    // scope.
    return ErrorReportAnswer(*box);
  }

  SaveQuestionChoice AskSaveChanges(QWidget* parent, const QString& fileName) override {
    // A text that has no file yet comes with an empty name, and the question would otherwise show
    // empty quotes.
    const QString name = fileName.isEmpty() ? QStringLiteral("Без имени") : fileName;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"),
                    QStringLiteral("Сохранить изменения в файле «%1»?").arg(name),
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return SaveQuestionChoice::Save;
    if (box.clickedButton() == no) return SaveQuestionChoice::Discard;
    // Reached by Отмена, Escape and the title bar's close button. Unsaved text is given up only on
    // an explicit Нет.
    return SaveQuestionChoice::Cancel;
  }

  bool AskOpenCompilerSettings(QWidget* parent, const QString& text) override {
    return AskYesNo(parent, QMessageBox::Warning, text, true);
  }
  ImportChoice AskImport(QWidget* parent, const QString& text, bool canReplace) override {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* add = box.addButton(QStringLiteral("Добавить"), QMessageBox::AcceptRole);
    QPushButton* replace =
        canReplace ? box.addButton(QStringLiteral("Заменить"), QMessageBox::DestructiveRole)
                   : nullptr;
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(add);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == add) return ImportChoice::Add;
    // clickedButton() may be null, and so is `replace` when replacing was not offered. Without the
    // null test the two would compare equal and the answer would be Replace.
    if (replace != nullptr && box.clickedButton() == replace) return ImportChoice::Replace;
    return ImportChoice::Cancel;
  }
  StaleProgramChoice AskStaleProgram(QWidget* parent) override {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"),
                    QString::fromUtf8(kStaleProgramQuestion), QMessageBox::NoButton, parent);
    QPushButton* rebuild = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* runOld = box.addButton(QStringLiteral("Запустить старую"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(rebuild);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == rebuild) return StaleProgramChoice::Rebuild;
    // The old program runs only when its own button was pressed; Escape starts nothing.
    if (box.clickedButton() == runOld) return StaleProgramChoice::RunOld;
    return StaleProgramChoice::Cancel;
  }

  RunningProgramChoice AskProgramRunning(QWidget* parent) override {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"),
                    QString::fromUtf8(kProgramRunningQuestion), QMessageBox::NoButton, parent);
    QPushButton* stop = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    // Нет is a real choice here, a second copy beside the first, so it cannot also serve as the
    // escape button as it does in AskYesNo(). Escape goes to Отмена, which starts nothing.
    QPushButton* another = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == stop) return RunningProgramChoice::Stop;
    if (box.clickedButton() == another) return RunningProgramChoice::RunAnother;
    return RunningProgramChoice::Cancel;
  }

  bool AskPrint(QWidget* parent, QPrinter& printer) override {
    // The dialog works on the caller's printer: the pages, colour and target chosen are left in
    // `printer`, and the return value only says whether to go on.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
  }

  bool AskPdfWithoutPrinter(QWidget* parent, const QString& text) override {
    return AskYesNo(parent, QMessageBox::Information, text, true);
  }

  bool AskStopBuildToClose(QWidget* parent) override {
    return AskYesNo(parent, QMessageBox::Question, QString::fromUtf8(kStopBuildToCloseQuestion),
                    true);
  }

  bool AskEndDebuggingToEdit(QWidget* parent) override {
    // This question comes up while the user is typing, so Нет is the default: an Enter meant for
    // the text does not end the debugging.
    return AskYesNo(parent, QMessageBox::Question, QString::fromUtf8(kEndDebuggingQuestion), false);
  }

  RecoveryAnswer AskRecoveryList(QWidget* parent, const std::vector<RecoveryRow>& rows) override {
    return RunRecoveryList(parent, rows);
  }

  bool ConfirmDeleteCopies(QWidget* parent, const QString& question) override {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmor"), question, QMessageBox::NoButton,
                    parent);
    QPushButton* remove = box.addButton(QStringLiteral("Удалить"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // A deleted copy cannot be brought back: Enter alone does not delete.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == remove;
  }

  void ShowComparison(QWidget* parent, const QString& title, const QString& copyText,
                      const QString& fileText) override {
    RunComparison(parent, title, copyText, fileText);
  }

  ExternalChangeChoice AskExternalChange(QWidget* parent, const QString& text,
                                         bool withCancel) override {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmor"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel =
        withCancel ? box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole) : nullptr;
    // Escape never rereads: it keeps the text (and, before a save, saves nothing).
    box.setDefaultButton(withCancel ? cancel : no);
    box.setEscapeButton(withCancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes) return ExternalChangeChoice::Reload;
    if (box.clickedButton() == no) return ExternalChangeChoice::Keep;
    // Covers a box closed with no button reported. With `withCancel` false the caller expects no
    // Cancel, so the answer is Keep, the same as Нет.
    return withCancel ? ExternalChangeChoice::Cancel : ExternalChangeChoice::Keep;
  }

  std::optional<int> AskLineNumber(QWidget* parent, int current, int last) override {
    bool ok = false;
    QInputDialog dialog(parent);
    // The order of the two numbers differs from this method's own: the last line goes first, then
    // the current one. Both are int, so the compiler would not notice a swap.
    SetUpGoToLineDialog(dialog, last, current);
    ok = dialog.exec() == QDialog::Accepted;
    if (!ok) return std::nullopt;
    // The number is not checked against `last`: in a text of 40 lines, 500 or -2 comes back as
    // typed, and the caller has to deal with it.
    return dialog.intValue();
  }

  bool ConfirmLossySave(QWidget* parent, const QString& question) override {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmor"), question, QMessageBox::NoButton,
                    parent);
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // What would be lost cannot be brought back: Enter alone does not confirm it.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == save;
  }
};

RealUi& RealSeam() {
  // Built at the first call and kept until the program ends, so the reference Ui() hands out stays
  // valid.
  static RealUi real;
  return real;
}

// Null means the real dialogs. The object is not owned: whoever installs one must call
// SetUi(nullptr), or install another, before destroying it.
UiSeam* installed = nullptr;

}  // namespace

// The empty answer is Later with row -1, which leaves all the copies where they are.
RecoveryAnswer UiSeam::AskRecoveryList(QWidget*, const std::vector<RecoveryRow>&) { return {}; }

bool UiSeam::ConfirmDeleteCopies(QWidget*, const QString&) { return false; }

void UiSeam::ShowComparison(QWidget*, const QString&, const QString&, const QString&) {}

StaleProgramChoice UiSeam::AskStaleProgram(QWidget*) { return StaleProgramChoice::Cancel; }

RunningProgramChoice UiSeam::AskProgramRunning(QWidget*) { return RunningProgramChoice::Cancel; }

bool UiSeam::AskStopBuildToClose(QWidget*) { return false; }

bool UiSeam::AskEndDebuggingToEdit(QWidget*) { return false; }
bool UiSeam::AskPrint(QWidget*, QPrinter&) { return false; }
// Asks the system even in a replacement that overrides nothing, so without an override the result
// depends on the machine it runs on.
bool UiSeam::HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
bool UiSeam::AskPdfWithoutPrinter(QWidget*, const QString&) { return false; }
bool UiSeam::AskOpenCompilerSettings(QWidget*, const QString&) { return false; }

// Unlike the refusals around it, this answer lets the import go ahead, but by adding and not by
// replacing.
ImportChoice UiSeam::AskImport(QWidget*, const QString&, bool) { return ImportChoice::Add; }

bool UiSeam::ConfirmOverwrite(QWidget*, const QString&) { return false; }

std::unique_ptr<ProgressWindow> UiSeam::StartProgress(QWidget*, const QString&) {
  return std::make_unique<StillProgress>();
}

UiSeam& Ui() { return installed ? *installed : RealSeam(); }

void SetUi(UiSeam* seam) { installed = seam; }

std::optional<QString> AskSaveName(QWidget* parent, const FileDialogRequest& request) {
  std::optional<QString> chosen = Ui().SaveFileName(parent, request);
  if (!chosen || request.defaultSuffix.isEmpty()) return chosen;
  // The extension as the file rules read it: from the last dot of the last
  // component on, a dot that starts the component not counting.
  // Qt's dialogs give "/" as the delimiter on every system.
  const QString last = chosen->section(QLatin1Char('/'), -1);
  // The dot must stand after the first character of the last component. "/lab.1/prog" has no dot
  // in "prog" and gets the suffix, ".prog" has its dot at 0 and gets it too, while "prog.c" (dot
  // at 4) and "prog." are kept as typed.
  if (last.lastIndexOf(QLatin1Char('.')) > 0) return chosen;
  const QString withSuffix = *chosen + QLatin1Char('.') + request.defaultSuffix;
  // The dialog could ask only about the name it returned. If "prog" was chosen and becomes
  // "prog.c", an existing "prog.c" has not been asked about yet. A name that came back with its
  // extension has left above, so it is not asked about twice.
  if (request.confirmOverwrite && QFileInfo::exists(withSuffix) &&
      !Ui().ConfirmOverwrite(parent, withSuffix)) {
    // The save dialog is not shown again: the caller sees the same result as for a cancelled one.
    return std::nullopt;
  }
  return withSuffix;
}

QString QtFilterFromPairs(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // Takes a description and its masks at a time. A last part without a partner is dropped, and an
  // empty string, which splits into one empty part, gives no filter: "СИ|*.c;*.h|Все" becomes "СИ
  // (*.c *.h)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" means every file on Windows; Qt's dialogs would list only names with a dot.
    for (QString& mask : masks) {
      if (mask == QStringLiteral("*.*")) mask = QStringLiteral("*");
    }
    // Both values go in with one arg() call, so a "%2" inside a description stays text. Two
    // chained calls would put the masks there.
    filters << QStringLiteral("%1 (%2)").arg(parts[i], masks.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request, FileDialogKind kind) {
  const bool save = kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Each filter shows its description alone, as the commands wrote it ("Все(*.*)"),
  // not followed by its mask once more.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilter(QtFilterFromPairs(request.filter));
  // The folder is set before the name: when `fileName` holds a full path, selectFile() moves the
  // dialog to that path's folder, and setting the folder afterwards would undo this.
  dialog.setDirectory(request.directory.isEmpty() ? DialogStartFolder() : request.directory);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  // Qt asks before overwriting unless told not to, so the option is touched only to switch the
  // question off.
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
}

void SetUpFolderDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Directory mode makes a folder the result; the option below additionally keeps files out of the
  // list.
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(DialogStartFolder());
}

QString DialogStartFolder() {
  if (!AppState.CurrentFile.empty()) {
    const QFileInfo source(QString::fromUtf8(AppState.CurrentFile));
    // Only the folder has to exist, not the file: with "/lab/a.c" deleted the dialog still starts
    // in "/lab". If "/lab" is gone too, the choice falls to the documents folder.
    if (source.absoluteDir().exists()) return source.absolutePath();
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt can name a documents folder that was never created, or none at all, so both are tested
  // before the home folder is taken.
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return QDir::homePath();
}

void SetUpGoToLineDialog(QInputDialog& dialog, int last, int current) {
  const QString title = QStringLiteral("Перейти к строке");
  dialog.setWindowTitle(title);
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setLabelText(QStringLiteral("Номер строки (от 1 до %1):").arg(last));
  // The field would force a number into its range, so the range is nearly all of int and the
  // limits stand in the label only. What was typed then reaches the caller unchanged.
  dialog.setIntRange(INT_MIN + 1, INT_MAX);
  dialog.setIntStep(1);
  // Must follow the range: Qt's initial one ends at 99, and a current line of 250 would be cut
  // down to it.
  dialog.setIntValue(current);
  // The title bar holds the title and the system's buttons: a dialog as narrow as its
  // field would cut the title ("Перей…троке").
  const int titleWidth = dialog.fontMetrics().horizontalAdvance(title);
  // A title 130 pixels wide gives a minimum of 420. A larger minimum that the dialog already has
  // is kept.
  dialog.setMinimumWidth(std::max(dialog.minimumWidth(), titleWidth * 2 + 160));
}
