// Where a window with a designed place and size stands on a screen that may be smaller.
#include "forms/windows/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// At the first showing the window's frame is known: the frame, not only the
// client area, is then fitted into the screen (unless the window fills it anyway).
class FitFrameWhenShown : public QObject {
 public:
  FitFrameWhenShown(QWidget& window, const QRect& designed)
      : QObject(&window), window_(window), designed_(designed) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      window_.removeEventFilter(this);
      const QWindow* handle = window_.windowHandle();
      const QMargins frame = handle ? handle->frameMargins() : QMargins();
      const bool fills = window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
      if (!fills && !frame.isNull() &&
          window_.geometry() == FitIntoArea(designed_, AvailableArea(window_))) {
        window_.setGeometry(FitIntoArea(designed_.marginsAdded(frame), AvailableArea(window_))
                                .marginsRemoved(frame));
      }
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
  QRect designed_;
};

}  // namespace

QRect FitIntoArea(const QRect& designed, const QRect& area) {
  if (area.isEmpty() || area.contains(designed)) return designed;
  const int width = std::min(designed.width(), area.width());
  const int height = std::min(designed.height(), area.height());
  const int x = std::clamp(designed.x(), area.x(), area.x() + area.width() - width);
  const int y = std::clamp(designed.y(), area.y(), area.y() + area.height() - height);
  return {x, y, width, height};
}

void PlaceOnScreen(QWidget& window, const QRect& designed) {
  window.setGeometry(FitIntoArea(designed, AvailableArea(window)));
  new FitFrameWhenShown(window, designed);
}
