// Files dropped on the main window open as if chosen in the open dialog; dropped text is left to
// the editor.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;

// The first local file named by dropped data; empty when it names none.
QString DroppedFileName(const QMimeData* data);

// Installed on the main window and on the editor's viewport: takes drags and
// drops that carry a local file and hands the file's name to `open` once the
// drop has finished (never from inside the drop itself, which the dragging
// program waits for). Drags of plain text pass on untouched.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(std::function<void(const QString&)> open, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> open_;
};
