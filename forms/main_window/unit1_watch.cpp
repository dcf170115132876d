// The main window's watch on the current file: questions when another program changed or deleted
// it.
#include <QEvent>
#include <QTimer>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/services/command_runner.h"
#include "forms/services/recent_files.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"

namespace {

// Runs the check once the window has become active again and the event is over.
class ActivationHook : public QObject {
 public:
  // The form is also the QObject parent, so the hook is destroyed together with the form and form_
  // does not dangle.
  ActivationHook(TForm1* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_ && event->type() == QEvent::WindowActivate) {
      // Passing form_ as the timer's context drops the pending check if the form is destroyed
      // before the timer fires.
      QTimer::singleShot(0, form_,
                         [form = form_] { RunGuarded(form, [form] { form->CheckFileOnDisk(); }); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1* form_;
};

}  // namespace

// Meant to be called once: each further call would install another hook and run one more check per
// activation.
void TForm1::WatchCurrentFile() { installEventFilter(new ActivationHook(this)); }

void TForm1::AfterFileRead(bool listAsRecent) {
  // The name is taken while AppState.CurrentFile still means the file just read. The timer's
  // lambda captures the finished full name, so a later change of the current file cannot put the
  // wrong one on the list.
  const QString name = QString::fromUtf8(AppState.CurrentFile);
  fileWatch_.Note(name);
  if (!listAsRecent) return;
  // Listing costs a settings file's read and write: not now, while the window starts.
  const QString fullName = RecentFiles::FullName(name);
  QTimer::singleShot(0, this, [fullName] { RecentFiles().Add(fullName); });
}

void TForm1::CheckFileOnDisk() {
  // The questions below can keep the check waiting while the window is activated again; the flag
  // turns that second check away instead of stacking a second question.
  if (checkingFile_) return;
  checkingFile_ = true;
  // The destructor lowers the flag on each way out, the early returns and an exception included. A
  // flag left raised would silence all later checks.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{checkingFile_};

  const QString name = QString::fromUtf8(AppState.CurrentFile);
  switch (fileWatch_.Check(name)) {
    case DiskChange::None:
      return;
    case DiskChange::Deleted:
      fileWatch_.Accept();
      Ui().Message(this, DeletedText(name));
      return;
    case DiskChange::Changed:
      break;
  }
  // Accepting comes before the question, so it is done whatever the answer; an answer other than
  // Reload leaves the editor's text alone.
  fileWatch_.Accept();
  const ExternalChangeChoice choice =
      Ui().AskExternalChange(this, ChangedOnActivationText(name, SynEdit1->isModified()), false);
  if (choice == ExternalChangeChoice::Reload) ReloadCurrentFile();
}

// Returns true when the caller may write the file. Keep accepts the change on disk and lets the
// save go on; Reload takes the disk's text instead, so there must be no save after it; Cancel
// refuses without accepting the change.
bool TForm1::MayOverwriteCurrentFile() {
  const QString name = QString::fromUtf8(AppState.CurrentFile);
  // A deleted file is simply written again.
  if (fileWatch_.Check(name) != DiskChange::Changed) return true;
  const ExternalChangeChoice choice =
      Ui().AskExternalChange(this, ChangedBeforeSaveText(name), true);
  switch (choice) {
    case ExternalChangeChoice::Keep:
      fileWatch_.Accept();
      return true;
    case ExternalChangeChoice::Reload:
      fileWatch_.Accept();
      ReloadCurrentFile();
      return false;
    case ExternalChangeChoice::Cancel:
      return false;
  }
  return false;
}

void TForm1::ReloadCurrentFile() {
  // Both lines are read before OpenFile replaces the text. A line number is kept rather than a
  // byte position, since positions shift when the length of earlier lines has changed.
  const long line = Sci(*SynEdit1, Sb::SCI_LINEFROMPOSITION, Sci(*SynEdit1, Sb::SCI_GETCURRENTPOS));
  const long firstShown = Sci(*SynEdit1, Sb::SCI_GETFIRSTVISIBLELINE);
  OpenFile();
  Sci(*SynEdit1, Sb::SCI_GOTOLINE, line);
  // The scroll position is restored last because going to a line may itself scroll the view.
  Sci(*SynEdit1, Sb::SCI_SETFIRSTVISIBLELINE, firstShown);
}
