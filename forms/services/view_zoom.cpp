// The zoom of the main window's text: the editor's font size, and every panel's font scaled with
// it.
#include "forms/services/view_zoom.h"

#include <QAbstractScrollArea>
#include <QSettings>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "forms/services/hold_option.h"

namespace {

constexpr const char* kZoomKey = "View/FontSize";
// One notch of an ordinary mouse wheel.
constexpr int kNotch = 120;

}  // namespace

ViewZoom::ViewZoom(QObject* parent) : QObject(parent) {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  bool ok = false;
  const int kept = settings.value(QLatin1String(kZoomKey)).toInt(&ok);
  if (ok && kept >= kWheelMinPoints && kept <= kWheelMaxPoints) points_ = kept;
}

void ViewZoom::SetPoints(int points) {
  // Sent even when the size stays: the editor's own size may have been set apart from it.
  points_ = points;
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kZoomKey), points_);
  ScaleFollowers();
  emit Changed(points_);
}

double ViewZoom::Factor() const {
  return static_cast<double>(points_ > 0 ? points_ : 1) / kDesignedPoints;
}

QFont ViewZoom::Scaled(const QFont& designed) const {
  QFont font = designed;
  if (designed.pointSizeF() > 0) {
    font.setPointSizeF(std::max(1.0, std::round(designed.pointSizeF() * Factor() * 2) / 2));
  } else if (designed.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(designed.pixelSize() * Factor()))));
  }
  return font;
}

void ViewZoom::Attach(QWidget* widget) {
  followers_.push_back({widget, widget->font()});
  if (points_ != kDesignedPoints) widget->setFont(Scaled(followers_.back().designed));
  WatchWheel(widget);
}

void ViewZoom::WatchWheel(QWidget* widget) {
  widget->installEventFilter(this);
  // A scrolled view takes the wheel in its viewport, before the widget sees it.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
    area->viewport()->installEventFilter(this);
  for (auto* area : widget->findChildren<QAbstractScrollArea*>()) {
    area->viewport()->installEventFilter(this);
  }
}

void ViewZoom::ScaleFollowers() {
  std::erase_if(followers_, [](const Follower& f) { return f.widget.isNull(); });
  for (const Follower& follower : followers_) follower.widget->setFont(Scaled(follower.designed));
}

bool ViewZoom::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return QObject::eventFilter(watched, event);
  // A touchpad sends small steps: they add up to whole notches.
  wheelAngle_ += wheel->angleDelta().y();
  int steps = wheelAngle_ / kNotch;
  wheelAngle_ -= steps * kNotch;
  int target = points_ + steps;
  if (steps > 0 && target > kWheelMaxPoints) target = std::max(points_, kWheelMaxPoints);
  if (steps < 0 && target < kWheelMinPoints) target = std::min(points_, kWheelMinPoints);
  SetPoints(target);
  wheel->accept();
  return true;  // never Scintilla's own zoom, never a scroll
}
