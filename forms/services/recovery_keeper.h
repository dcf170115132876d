// Keeps a recovery copy of the main window's unsaved text, and offers the copies of ended editors
// at start.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>

#include "app/recovery.h"

class EditorComponent;
class TForm1;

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
  // "Найдена несохранённая работа от 15.12 10:42 для файла «…». Восстановить?"
  static QString OfferText(const recovery::Copy& copy);

  // Starts writing the copy when the text changed since the last one and is
  // unsaved. The text is taken here; writing it (and flushing it to disk, which on
  // a large text takes long) runs on a thread of its own, so typing goes on. The
  // error of a write is thrown by the next WriteNow, which still starts its own
  // write; while the writes keep failing only the first error is thrown, so that
  // a folder that cannot be written is reported once, not at every pause in typing.
  void WriteNow();
  // Waits until a copy being written is on disk. Throws what that write threw.
  void WaitForWrite();
  // Waits until a copy being written is on disk or has failed; its result stays for WriteNow.
  void WaitUntilWritten();
  // The unsaved text is given up (the user answered "Нет" at exit): the copy goes.
  void Forget();
  // Offers each copy left by an editor that is no longer running, once.
  void OfferOrphans();

  // The own copy's path, for tests.
  QString OwnCopyPath() const;
  // Starts another editor that restores the copy at `path` at once (the window
  // already holds restored text). Tests replace it.
  std::function<void(const QString& path)> startAnotherEditor;

 private:
  void TextChanged();
  void DropOwnCopy();
  void Restore(const recovery::Orphan& orphan);
  recovery::Store& Store();

  TForm1& form_;
  EditorComponent& editor_;
  QTimer quiet_;
  QTimer longest_;
  bool changed_ = false;
  bool failing_ = false;  // the last write failed, and that was reported
  std::unique_ptr<recovery::Store> store_;
  std::future<void> pending_;  // the copy being written
};

// The environment variable through which one editor asks the next to restore a copy.
inline constexpr const char* kRestoreCopyVariable = "VELMOR_RESTORE_COPY";
