// Notices when another program has changed or deleted the file being edited.
#pragma once

#include <QString>
#include <QtGlobal>

// What the file system says about a file: enough to see that someone rewrote it.
struct FileStamp {
  bool exists = false;
  qint64 size = -1;
  qint64 modifiedMs = 0;

  static FileStamp Of(const QString& path);
  bool operator==(const FileStamp&) const = default;
};

enum class DiskChange { None, Changed, Deleted };

// The state of the current file as the editor last knew it. Our own reads and
// saves note the file; whatever changes its stamp afterwards is someone else.
class FileWatch {
 public:
  // The file stands on disk as the editor has it (just read or saved).
  void Note(const QString& name);
  // What happened to `name` since it was noted or last accepted. A name other
  // than the noted one (or none) is nothing to report.
  DiskChange Check(const QString& name) const;
  // Takes the file's present state as known, so the same change is reported once.
  void Accept();

 private:
  QString name_;
  QString path_;  // absolute when noted: the current folder changes meanwhile
  FileStamp stamp_;
};

// The questions and report about a changed or deleted file, as the user reads them.
QString ChangedOnActivationText(const QString& fileName, bool unsavedEdits);
QString ChangedBeforeSaveText(const QString& fileName);
QString DeletedText(const QString& fileName);
