// Notices when another program has changed or deleted the file being edited.
#include "forms/services/file_watch.h"

#include <QDateTime>
#include <QFileInfo>

// Detects outside changes by comparing a file's stamp (existence, size, modification time) with a
// remembered one. Note sets the name and the stamp, Check takes a fresh stamp without keeping it,
// and Accept keeps it. Until Note or Accept runs, Check goes on reporting the same change.
FileStamp FileStamp::Of(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return {};
  return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void FileWatch::Note(const QString& name) {
  name_ = name;
  path_ = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
  stamp_ = FileStamp::Of(path_);
}

DiskChange FileWatch::Check(const QString& name) const {
  // Names are compared as given, before any path is made absolute, so another spelling of the same
  // file reports nothing.
  if (name.isEmpty() || name != name_) return DiskChange::None;
  const FileStamp now = FileStamp::Of(path_);
  if (now == stamp_) return DiskChange::None;
  if (!now.exists) return stamp_.exists ? DiskChange::Deleted : DiskChange::None;
  // Either a size of 100 that became 120 or a new time alone leads here, as does a file that was
  // absent when noted and exists now.
  return DiskChange::Changed;
}

void FileWatch::Accept() { stamp_ = FileStamp::Of(path_); }

QString ChangedOnActivationText(const QString& fileName, bool unsavedEdits) {
  QString text =
      QStringLiteral("Файл изменён другой программой. Перечитать его?\n\n«%1»").arg(fileName);
  if (unsavedEdits) {
    text += QStringLiteral(
        "\n\nВ редакторе есть несохранённые изменения: если перечитать файл, они будут потеряны.");
  }
  return text;
}

QString ChangedBeforeSaveText(const QString& fileName) {
  return QStringLiteral(
             "Файл изменён другой программой. Перечитать его?\n\n«%1»\n\n"
             "«Да» — перечитать файл (изменения в редакторе будут потеряны);\n"
             "«Нет» — сохранить текст редактора поверх изменений другой программы;\n"
             "«Отмена» — ничего не сохранять.")
      .arg(fileName);
}

QString DeletedText(const QString& fileName) {
  return QStringLiteral(
             "Файл «%1» удалён или переименован другой программой.\n\n"
             "Текст остаётся в редакторе; при сохранении файл будет записан снова.")
      .arg(fileName);
}
