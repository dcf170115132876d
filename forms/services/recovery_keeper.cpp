// Recovery copies from the window's side: when to write them, the start-up offer and restoring.
#include "forms/services/recovery_keeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <chrono>

#include "app/app_state.h"
#include "buildtools/source_checks.h"
#include "editor/editor_component.h"
#include "forms/main_window/caption.h"
#include "forms/services/command_runner.h"
#include "forms/services/ui_seam.h"
#include "forms/main_window/unit1.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void StartAnotherEditor(const QString& path) {
  QProcess process;
  process.setProgram(QCoreApplication::applicationFilePath());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kRestoreCopyVariable), path);
  process.setProcessEnvironment(env);
  process.startDetached();
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(TForm1& form, EditorComponent& editor)
    : QObject(&form), startAnotherEditor(&StartAnotherEditor), form_(form), editor_(editor) {
  quiet_.setSingleShot(true);
  longest_.setSingleShot(true);
  connect(&quiet_, &QTimer::timeout, this, [this] { RunGuarded(&form_, [this] { WriteNow(); }); });
  connect(&longest_, &QTimer::timeout, this,
          [this] { RunGuarded(&form_, [this] { WriteNow(); }); });
  // The editor sends only its before-change notices (textChanged is not emitted):
  // each one means an edit is under way.
  connect(&editor_, &QsciScintillaBase::SCN_MODIFIED, this, [this] { TextChanged(); });
  connect(&editor_, &QsciScintilla::modificationChanged, this, [this](bool modified) {
    if (modified) return;
    // Saved (or undone back to the saved text): nothing left to recover.
    quiet_.stop();
    longest_.stop();
    changed_ = false;
    DropOwnCopy();
  });
}

RecoveryKeeper::~RecoveryKeeper() {
  if (pending_.valid()) pending_.wait();
}

QString RecoveryKeeper::Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/recovery");
}

QString RecoveryKeeper::OfferText(const recovery::Copy& copy) {
  const QString when =
      QDateTime::fromSecsSinceEpoch(copy.savedAt).toString(QStringLiteral("dd.MM HH:mm"));
  const QString name =
      copy.fileName.empty() ? QStringLiteral("Без имени") : QString::fromStdString(copy.fileName);
  return QStringLiteral("Найдена несохранённая работа от %1 для файла «%2». Восстановить?")
      .arg(when, name);
}

recovery::Store& RecoveryKeeper::Store() {
  if (!store_) store_ = std::make_unique<recovery::Store>(Folder().toStdString());
  return *store_;
}

QString RecoveryKeeper::OwnCopyPath() const {
  return store_ ? QString::fromStdString(store_->OwnPath()) : QString();
}

void RecoveryKeeper::TextChanged() {
  // Before the first edit after a save the text is not modified yet; WriteNow looks again.
  changed_ = true;
  quiet_.start(kQuietMs);
  if (!longest_.isActive()) longest_.start(kLongestMs);
}

void RecoveryKeeper::WriteNow() {
  quiet_.stop();
  longest_.stop();
  if (!changed_ || !editor_.isModified()) return;
  std::exception_ptr error;
  if (pending_.valid()) {
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      quiet_.start(kQuietMs);  // the last copy is still being written: try again soon
      return;
    }
    try {
      pending_.get();
      failing_ = false;
    } catch (...) {
      if (!failing_) error = std::current_exception();
      failing_ = true;
    }
  }
  changed_ = false;
  recovery::Store* store = &Store();
  pending_ =
      std::async(std::launch::async,
                 [store, copy = recovery::Copy{AppState.CurrentFile, Now(), editor_.WholeText()}] {
                   store->Write(copy);
                 });
  if (error) std::rethrow_exception(error);
}

void RecoveryKeeper::WaitUntilWritten() {
  if (pending_.valid()) pending_.wait();
}

void RecoveryKeeper::WaitForWrite() {
  if (!pending_.valid()) return;
  try {
    pending_.get();
    failing_ = false;
  } catch (...) {
    failing_ = true;
    throw;
  }
}

void RecoveryKeeper::DropOwnCopy() {
  try {
    WaitForWrite();
  } catch (...) {
    // The copy that failed is to go anyway.
  }
  if (store_) store_->RemoveOwn();
}

void RecoveryKeeper::Forget() {
  quiet_.stop();
  longest_.stop();
  changed_ = false;
  DropOwnCopy();
}

void RecoveryKeeper::OfferOrphans() {
  const QByteArray asked = qgetenv(kRestoreCopyVariable);
  if (!asked.isEmpty()) {
    // Started to restore one copy that another editor could not take.
    qunsetenv(kRestoreCopyVariable);
    for (const recovery::Orphan& orphan : Store().TakeOrphans()) {
      if (orphan.path == asked.toStdString()) {
        Restore(orphan);
      } else {
        Store().Release(orphan);
      }
    }
    return;
  }
  bool restoredHere = false;
  for (const recovery::Orphan& orphan : Store().TakeOrphans()) {
    switch (Ui().AskRecover(&form_, OfferText(orphan.copy))) {
      case RecoveryChoice::Restore:
        if (!restoredHere && !editor_.isModified()) {
          Restore(orphan);
          restoredHere = true;
        } else {
          // The window holds unsaved text already: the copy gets a window of its own.
          Store().Release(orphan);
          startAnotherEditor(QString::fromStdString(orphan.path));
        }
        break;
      case RecoveryChoice::Delete:
        Store().Discard(orphan);
        break;
      case RecoveryChoice::Later:
        Store().Release(orphan);
        break;
    }
  }
}

void RecoveryKeeper::Restore(const recovery::Orphan& orphan) {
  const platform::OsValues& os = platform::NativeValues();
  const std::string& name = orphan.copy.fileName;
  if (!name.empty()) {
    AppState.CurrentFile = name;
    AppState.FileExt = platform::Extension(name, os.pathStyle);
    AppState.FileDir = platform::DirectoryPart(name, os.pathStyle) + os.pathDelim;
    if (AppState.FileExt == ".c") form_.RadioButton1->setChecked(true);
    if (AppState.FileExt == ".cpp") form_.RadioButton2->setChecked(true);
    if (AppState.FileExt == ".h") form_.RadioButton3->setChecked(true);
    ShowFileCaption(form_, name);
    // The text belongs to that file: the user may save it there.
    NoteMayOverwrite(name);
    RunSilently([&] { platform::SetCurrentDir(platform::DirectoryPart(name, os.pathStyle)); });
  }
  // Unsaved edits of that file: nothing is written to it until the user saves.
  editor_.SetWholeText(orphan.copy.text);
  // The text is this editor's now: its own copy takes over before the old one goes.
  changed_ = true;
  bool taken = false;
  RunGuarded(&form_, [&] {
    WriteNow();
    WaitForWrite();
    taken = true;
  });
  if (taken) {
    Store().Discard(orphan);
  } else {
    Store().Release(orphan);
  }
}
