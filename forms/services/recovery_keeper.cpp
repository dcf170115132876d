// Recovery copies from the window's side: when to write them, the list of kept copies and
// restoring.
#include "forms/services/recovery_keeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRadioButton>
#include <algorithm>
#include <chrono>

#include "app/app_state.h"
#include "buildtools/source_encoding.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/command_runner.h"
#include "forms/services/ui_seam.h"
#include "forms/services/user_places.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace {

std::int64_t SystemNow() {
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

QString SizeText(std::size_t bytes) {
  if (bytes < 1024) return QStringLiteral("%1 байт").arg(bytes);
  const double kb = static_cast<double>(bytes) / 1024.0;
  const QLocale russian(QLocale::Russian);
  if (kb < 1024.0) return QStringLiteral("%1 КБ").arg(russian.toString(kb, 'f', 1));
  return QStringLiteral("%1 МБ").arg(russian.toString(kb / 1024.0, 'f', 1));
}

QString NameOf(const recovery::Copy& copy) {
  return copy.fileName.empty() ? QStringLiteral("Без имени")
                               : QString::fromStdString(copy.fileName);
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(TForm1& form, EditorComponent& editor)
    : QObject(&form),
      startAnotherEditor(&StartAnotherEditor),
      now(&SystemNow),
      form_(form),
      editor_(editor) {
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
  connect(&editor_, &EditorComponent::Saved, this, [this] {
    // The file holds exactly the lines just written.
    recovery::Fingerprint written;
    if (AppState.FileLines) {
      for (const std::string& line : AppState.FileLines->Lines()) {
        written.Add(line);
        written.Add("\r\n");
      }
    }
    baseName_ = AppState.CurrentFile;
    base_ = recovery::DiskStateOf(baseName_, written.Value());
  });
}

RecoveryKeeper::~RecoveryKeeper() {
  if (pending_.valid()) pending_.wait();
}

QString RecoveryKeeper::Folder() {
  return UserDataFolder() +
         QStringLiteral("/recovery");
}

RecoveryRow RecoveryKeeper::RowOf(const recovery::Orphan& orphan) {
  RecoveryRow row;
  row.file = NameOf(orphan.copy);
  row.time = QDateTime::fromSecsSinceEpoch(orphan.copy.savedAt)
                 .toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  row.size = SizeText(orphan.copy.text.size());
  row.firstLine = QString::fromStdString(recovery::FirstLine(orphan.copy.text));
  switch (orphan.change) {
    case recovery::FileChange::None:
      break;
    case recovery::FileChange::Changed:
      row.state = QStringLiteral("файл с тех пор изменён");
      row.changed = true;
      break;
    case recovery::FileChange::Gone:
      row.state = QStringLiteral("файл удалён");
      break;
  }
  return row;
}

QString RecoveryKeeper::WriteFailedText() {
  return QStringLiteral(
             "Не удаётся записать резервную копию несохранённого текста в папку «%1» (нет места "
             "или нет прав на запись). Сохраните файл, чтобы не потерять работу.")
      .arg(Folder());
}

recovery::Store& RecoveryKeeper::Store() {
  if (!store_) store_ = std::make_unique<recovery::Store>(Folder().toStdString());
  return *store_;
}

QString RecoveryKeeper::OwnCopyPath() const {
  return store_ ? QString::fromStdString(store_->OwnPath()) : QString();
}

void RecoveryKeeper::NoteFileRead(std::string_view bytes) {
  baseName_ = AppState.CurrentFile;
  base_ = recovery::DiskStateOf(baseName_, recovery::FingerprintOf(bytes));
}

std::string RecoveryKeeper::CheckedKind() const {
  if (form_.RadioButton1->isChecked()) return ".c";
  if (form_.RadioButton3->isChecked()) return ".h";
  return ".cpp";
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
  if (pending_.valid()) {
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      quiet_.start(kQuietMs);  // the last copy is still being written: try again soon
      return;
    }
    Collect();
  }
  changed_ = false;
  recovery::Copy copy;
  copy.fileName = AppState.CurrentFile;
  copy.savedAt = now();
  copy.text = editor_.WholeText();
  copy.kind = CheckedKind();
  if (!copy.fileName.empty() && baseName_ == copy.fileName) copy.base = base_;
  recovery::Store* store = &Store();
  const unsigned generation = ++generation_;
  pending_ = std::async(std::launch::async, [this, store, generation, copy = std::move(copy)] {
    std::exception_ptr error;
    try {
      store->Write(copy);
    } catch (...) {
      error = std::current_exception();
    }
    // Told at once, not only at the next pause in typing; dropped if the keeper is gone,
    // or if the result was taken meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_) Collect();
        },
        Qt::QueuedConnection);
    return error;
  });
}

void RecoveryKeeper::Collect() {
  if (!pending_.valid()) return;
  const std::exception_ptr error = pending_.get();
  if (error) {
    if (failing_) return;
    failing_ = true;
    form_.StatusText->setText(WriteFailedText());
    return;
  }
  if (!failing_) return;
  failing_ = false;
  if (form_.StatusText->text() == WriteFailedText()) form_.StatusText->clear();
}

bool RecoveryKeeper::WaitForWrite() {
  Collect();
  return !failing_;
}

void RecoveryKeeper::DropOwnCopy() {
  WaitForWrite();  // the copy goes whether or not its last write worked
  if (store_) store_->RemoveOwn();
}

void RecoveryKeeper::Forget() {
  quiet_.stop();
  longest_.stop();
  changed_ = false;
  DropOwnCopy();
}

void RecoveryKeeper::OfferAtStart() {
  const QByteArray asked = qgetenv(kRestoreCopyVariable);
  qunsetenv(kRestoreCopyVariable);
  std::vector<recovery::Orphan> orphans = Store().TakeOrphans(now());
  if (!asked.isEmpty()) {
    // Started to take one copy that another editor had no room for; the copies left
    // over from that editor's list follow in this one's.
    const auto it = std::find_if(orphans.begin(), orphans.end(), [&](const recovery::Orphan& o) {
      return o.path == asked.toStdString();
    });
    if (it != orphans.end()) {
      RestoreHere(*it);
      orphans.erase(it);
    }
  }
  if (!orphans.empty()) RunList(std::move(orphans));
  offered_ = true;
}

void RecoveryKeeper::ShowKeptCopies() {
  if (listing_) return;
  std::vector<recovery::Orphan> orphans = Store().TakeOrphans(now());
  if (orphans.empty()) {
    Ui().Message(&form_, QStringLiteral("Несохранённых копий нет."));
    return;
  }
  RunList(std::move(orphans));
}

void RecoveryKeeper::RunList(std::vector<recovery::Orphan> orphans) {
  listing_ = true;
  struct Done {
    RecoveryKeeper& keeper;
    std::vector<recovery::Orphan>& orphans;
    ~Done() {
      // Whatever ends the list (an error included) leaves what is left for later.
      for (const recovery::Orphan& orphan : orphans) keeper.Store().Release(orphan);
      keeper.listing_ = false;
    }
  } done{*this, orphans};

  while (!orphans.empty()) {
    std::vector<RecoveryRow> rows;
    for (const recovery::Orphan& orphan : orphans) rows.push_back(RowOf(orphan));
    const RecoveryAnswer answer = Ui().AskRecoveryList(&form_, rows);
    if (answer.row >= static_cast<int>(orphans.size())) return;
    const bool all = answer.row < 0;
    const auto chosen = orphans.begin() + (all ? 0 : answer.row);
    switch (answer.action) {
      case RecoveryAction::Later:
        if (all) return;  // Done releases them
        Store().Release(*chosen);
        orphans.erase(chosen);
        break;
      case RecoveryAction::Delete: {
        const QString question =
            all ? QStringLiteral("Удалить все несохранённые копии (%1)? Их текст будет потерян.")
                      .arg(orphans.size())
                : QStringLiteral("Удалить несохранённую копию «%1» от %2? Её текст будет потерян.")
                      .arg(rows[static_cast<std::size_t>(answer.row)].file,
                           rows[static_cast<std::size_t>(answer.row)].time);
        if (!Ui().ConfirmDeleteCopies(&form_, question)) break;
        if (all) {
          for (const recovery::Orphan& orphan : orphans) Store().Discard(orphan);
          orphans.clear();
        } else {
          Store().Discard(*chosen);
          orphans.erase(chosen);
        }
        break;
      }
      case RecoveryAction::Compare:
        // Only a changed file differs from what the copy's text came from.
        if (!all && chosen->change == recovery::FileChange::Changed) Compare(*chosen);
        break;
      case RecoveryAction::Restore: {
        // This window takes one copy when it holds no unsaved text. A copy that needs a
        // window of its own goes to one new editor, and the rest of the list goes with
        // it (that editor offers them in its own list): one action starts at most one
        // window, and so does the whole list.
        auto next = chosen;
        if (!editor_.isModified()) {
          RestoreHere(*chosen);
          next = orphans.erase(chosen);
          if (!all) break;
          if (next == orphans.end()) next = orphans.begin();
          if (orphans.empty()) break;
        }
        const QString path = QString::fromStdString(next->path);
        for (const recovery::Orphan& orphan : orphans) Store().Release(orphan);
        orphans.clear();
        startAnotherEditor(path);
        return;
      }
    }
  }
}

void RecoveryKeeper::RestoreHere(const recovery::Orphan& orphan) {
  const recovery::Copy& copy = orphan.copy;
  // The file may have been changed while the list was open.
  const recovery::FileChange change =
      orphan.change == recovery::FileChange::Changed ? orphan.change : recovery::ChangeSince(copy);
  // Over a file someone changed since, the copy would silently undo that change:
  // it becomes a new text, to be compared and saved under a name of the user's choice.
  const bool asNew = change == recovery::FileChange::Changed;
  const std::string name = asNew ? std::string() : copy.fileName;
  WaitForWrite();  // the last copy of the text being replaced is not mixed up with this one
  form_.ShowRecoveredText(name, recovery::KindOf(copy), copy.text);
  baseName_ = name;
  base_ = asNew ? std::nullopt : copy.base;
  if (asNew) {
    form_.StatusText->setText(
        QStringLiteral("Копия файла «%1» восстановлена как новый текст без имени: файл с тех пор "
                       "изменён другой программой.")
            .arg(NameOf(copy)));
  }
  // The text is this editor's now: its own copy takes over before the old one goes.
  changed_ = true;
  WriteNow();
  if (WaitForWrite()) {
    Store().Discard(orphan);
  } else {
    Store().Release(orphan);
  }
}

void RecoveryKeeper::Compare(const recovery::Orphan& orphan) {
  QString fileText;
  try {
    fileText = QString::fromStdString(
        DecodeSourceFile(platform::ReadWholeFile(orphan.copy.fileName)).text);
  } catch (...) {
    fileText = QStringLiteral("(файл не удалось прочитать)");
  }
  Ui().ShowComparison(&form_, QStringLiteral("Копия и файл «%1»").arg(NameOf(orphan.copy)),
                      QString::fromStdString(orphan.copy.text), fileText);
}
