// The main window's construction and start-up (FormCreate).
#include "forms/main_window/unit1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <exception>

#include "app/app_state.h"
#include "app/config_files.h"
#include "app/startup_names.h"
#include "buildtools/build_steps.h"
#include "editor/editor_component.h"
#include "forms/services/command_runner.h"
#include "forms/services/recovery_keeper.h"
#include "forms/services/ui_seam.h"
#include "forms/services/user_places.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

namespace {

// The window is painted once the system shows it (exposes it); until then, or for at most
// `triesLeft` short waits, the offer of recovery copies waits, so that it never holds up the
// window's first picture. A window that is not shown at all gets the offer at once.
void OfferRecoveryWhenPainted(TForm1* form, int triesLeft) {
  const QWindow* window = form->windowHandle();
  if (form->isVisible() && window != nullptr && !window->isExposed() && triesLeft > 0) {
    QTimer::singleShot(20, form->Recovery(),
                       [form, triesLeft] { OfferRecoveryWhenPainted(form, triesLeft - 1); });
    return;
  }
  RunGuarded(form, [form] { form->Recovery()->OfferAtStart(); });
}

}  // namespace

TForm1::TForm1(std::string exePath, std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), exePath_(std::move(exePath)), args_(std::move(args)) {
  BuildLayout();
  designedCaption_ = windowTitle();
  InstallMessagePanel();
  InstallTestsPanel();
  InstallDebugger();
  BuildMenus();
  BindCommands();
  BuildEditorAids();
  BuildViewCommands();
  ShowKeysInToolTips();
  // Before the command-line file is read: the keeper notes what the text came from.
  recovery_ = new RecoveryKeeper(*this, *SynEdit1);
  FormCreate();
  // Offered once the event loop runs and the shown window has been painted: start-up does not
  // wait for it.
  QTimer::singleShot(0, recovery_, [this] { OfferRecoveryWhenPainted(this, 50); });
}

// The destructor is in unit1_debug.cpp, where the debugger's state is complete.

void TForm1::FormCreate() {
  const platform::OsValues& os = platform::NativeValues();
  AppState.OsTag = os.osTag;
  AppState.PathDelim = os.pathDelim;
  AppState.BinSubdir = os.binSubdir;
  AppState.CompileRunBatName = os.compileRunBatName;
  AppState.RunBatName = os.runBatName;
  AppState.FileLines = std::make_unique<platform::StringList>();
  // A portable copy keeps what it remembers beside itself: known from the program's path.
  AppState.ExePath = exePath_;
  const QString userConfig = UserConfigFolder();
  AppState.UserConfigDir =
      userConfig.isEmpty() ? std::string()
                           : QDir::toNativeSeparators(userConfig).toStdString() + os.pathDelim;

  // The command-line file is opened inside a guard: a missing file leaves an
  // empty editor under the designed caption, without a message. A file that
  // exists but cannot be shown is reported, so the pupil knows why it is empty.
  std::exception_ptr notShown;
  RunSilently([&] {
    AppState.ExePath = exePath_;
    const StartupNames names = StartupNamesOf(exePath_, args_, os, &platform::AbsolutePath);
    AppState.CurrentFile = names.currentFile;
    AppState.FileExt = names.fileExt;
    AppState.ProgramDir = names.programDir;
    AppState.FileDir = names.fileDir;
    try {
      OpenFile();
    } catch (...) {
      if (platform::ProbeFile(AppState.CurrentFile).kind != platform::FileProbe::Kind::Missing)
        notShown = std::current_exception();
      throw;
    }
  });
  if (notShown) RunGuarded(this, [&] { std::rethrow_exception(notShown); });

  // An unreadable key_ccpp.ini or gcc.ini ends start-up here with the error report;
  // the program still starts.
  RunGuarded(this, [&] {
    LoadKeywordList(*SynEdit1);
    AppState.VersionText = kVersionText;
    Label1->setText(QString::fromUtf8(AppState.VersionText));
    PlaceLabel1();
    LoadCompilerSettings();
  });
}

void TForm1::SetProcessForTesting(std::unique_ptr<platform::ChildProcess> process) {
  process_ = std::move(process);
}

platform::ChildProcess& TForm1::Process() {
  if (!process_) process_ = platform::MakeConsoleProcess(AppState.ProgramDir);
  return *process_;
}

QString TForm1::StatusBarText() const { return StatusText->text(); }

void TForm1::SetStatus(const std::string& text) { StatusText->setText(QString::fromUtf8(text)); }

void TForm1::PlaceLabel1() {
  Label1->adjustSize();
  const int frame = Panel1->frameWidth();
  Label1->setGeometry(Panel1->width() - Label1->width() - frame, frame, Label1->width(),
                      Panel1->height() - 2 * frame);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // During a build: asked, then the build is stopped and the window closes once it has ended
  // (the build's own code is still on the way out of here).
  if (buildRunning_) {
    event->ignore();
    bool stop = false;
    RunGuarded(this, [&] { stop = Ui().AskStopBuildToClose(this); });
    if (stop) {
      closeAfterBuild_ = true;
      MenuItemStopBuildClick();
    }
    return;
  }
  // Unlike a plain "close at once", unsaved work is offered for saving first.
  bool mayClose = true;
  RunGuarded(this, [&] { mayClose = SaveBeforeClosing(); });
  if (mayClose) {
    EndDebugging();
    // Saved, or given up with "Нет": no copy is kept.
    recovery_->Forget();
    event->accept();
  } else {
    event->ignore();
  }
}

bool TForm1::SaveBeforeClosing() {
  if (!SynEdit1->isModified()) return true;
  switch (Ui().AskSaveChanges(this, QString::fromUtf8(AppState.CurrentFile))) {
    case SaveQuestionChoice::Discard:
      return true;
    case SaveQuestionChoice::Cancel:
      return false;
    case SaveQuestionChoice::Save:
      break;
  }
  bool saved = false;
  RunGuarded(this, [&] {
    SpeedButton4Click();
    saved = !SynEdit1->isModified();
  });
  return saved;
}
