// Files dropped on the main window open as if chosen in the open dialog; dropped text is left to
// the editor.
#include "forms/services/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <utility>

// Recognises local files in drag data and passes the name of a dropped one to open_. Drag events
// and the drop itself use the same name test, so what is accepted while dragging is also taken on
// release. Of several files the first local one wins.
QString DroppedFileName(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  }
  return {};
}

FileDropFilter::FileDropFilter(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFileName(drag->mimeData()).isEmpty()) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString name = DroppedFileName(drop->mimeData());
      if (name.isEmpty()) break;
      drop->acceptProposedAction();
      // The name is captured by value because the event's data need not outlive the drop.
      QTimer::singleShot(0, this, [this, name] { open_(name); });
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
