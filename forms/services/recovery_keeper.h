// Keeps a recovery copy of the main window's unsaved text, and offers the copies of ended editors.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/recovery.h"

class EditorComponent;
class TForm1;
struct RecoveryRow;

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  // How long after the last keystroke a copy is written, and the longest time
  // unsaved typing goes without one.
  static constexpr int kQuietMs = 3000;
  static constexpr int kLongestMs = 30000;

  RecoveryKeeper(TForm1& form, EditorComponent& editor);
  ~RecoveryKeeper() override;

  // The folder of the copies: the user's own application data, never beside
  // the program or the sources.
  static QString Folder();
  // One copy as the list shows it.
  static RecoveryRow RowOf(const recovery::Orphan& orphan);
  // The status bar's note while copies cannot be written.
  static QString WriteFailedText();

  // The current file's bytes were just read into the editor: what the file is
  // now is what the text came from.
  void NoteFileRead(std::string_view bytes);

  // Starts writing the copy when the text changed since the last one and is
  // unsaved. The text is taken here; writing it (and flushing it to disk, which on
  // a large text takes long) runs on a thread of its own, so typing goes on. A
  // write that fails is told in the status bar, once for a run of failures: again
  // only after a write has worked.
  void WriteNow();
  // Waits until a copy being written is on disk or has failed; false when it failed.
  bool WaitForWrite();
  // The unsaved text is given up (the user answered "Нет" at exit): the copy goes.
  void Forget();
  // The offer at start, once the window is shown: the list of the copies left by
  // editors that are no longer running, or the one copy this editor was started
  // to restore.
  void OfferAtStart();
  // True once the offer at start has been made (and answered).
  bool Offered() const { return offered_; }
  // "Файл" -> "Несохранённые копии...": the same list at any time.
  void ShowKeptCopies();

  // The own copy's path, for tests.
  QString OwnCopyPath() const;
  // Starts another editor that restores the copy at `path` at once and then offers
  // the copies left. Tests replace it.
  std::function<void(const QString& path)> startAnotherEditor;
  // Seconds since 1970; tests move the clock.
  std::function<std::int64_t()> now;

 private:
  void TextChanged();
  void DropOwnCopy();
  // Shows the list until every copy in it is restored, deleted or left for later.
  void RunList(std::vector<recovery::Orphan> orphans);
  // Restores into this window when it holds no unsaved text, else into one new
  // editor window; false when the copy went to another window.
  bool RestoreHereOrElsewhere(const recovery::Orphan& orphan);
  void RestoreHere(const recovery::Orphan& orphan);
  void Compare(const recovery::Orphan& orphan);
  // Waits for the last write's result and shows it: the status bar's note.
  void Collect();
  std::string CheckedKind() const;
  recovery::Store& Store();

  TForm1& form_;
  EditorComponent& editor_;
  QTimer quiet_;
  QTimer longest_;
  bool changed_ = false;
  bool failing_ = false;  // the last write failed, and that was told
  bool listing_ = false;  // the list is open
  bool offered_ = false;
  std::unique_ptr<recovery::Store> store_;
  std::future<std::exception_ptr> pending_;  // the copy being written
  unsigned generation_ = 0;                  // counts the writes started
  // What the current file was when the text was read from it or saved to it.
  std::optional<recovery::DiskState> base_;
  std::string baseName_;
};

// The environment variable through which one editor asks the next to restore a copy.
inline constexpr const char* kRestoreCopyVariable = "VELMOR_RESTORE_COPY";
