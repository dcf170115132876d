// The zoom of the main window's text: the editor's font size, and every panel's font scaled with
// it.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// One number: the editor's font size in points (12 as designed), which the font commands and
// Ctrl + the wheel step by one point. A panel follows it with one call, Attach(panel): its font
// (and that of every child without a font of its own) is scaled by Points() / 12, and Ctrl + the
// wheel over it zooms. The size is kept in the user's options.
class ViewZoom : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDesignedPoints = 12;
  // The wheel stops here; the font commands go on (any integer reaches the editor).
  static constexpr int kWheelMinPoints = 4;
  static constexpr int kWheelMaxPoints = 96;

  // Starts at the size kept in the user's options (when it is within the wheel's range), else
  // at the designed size.
  explicit ViewZoom(QObject* parent = nullptr);

  int Points() const { return points_; }
  // Sets and keeps the size; Changed follows.
  void SetPoints(int points);
  void Step(int steps) { SetPoints(points_ + steps); }
  void Reset() { SetPoints(kDesignedPoints); }

  // Points() / 12, for sizes below one point that of one point.
  double Factor() const;
  // `designed` scaled by Factor(), 1 point (or pixel) at least.
  QFont Scaled(const QFont& designed) const;

  // The widget's present font is its designed font from now on; it is scaled at once and after
  // every change. Ctrl + the wheel over the widget, or over a scrolled view in it, zooms.
  void Attach(QWidget* widget);
  // Ctrl + the wheel over the widget (and its scrolled views) zooms; its font is left alone.
  void WatchWheel(QWidget* widget);

 signals:
  // The size changed: `points` for the editor, Factor() for everything else.
  void Changed(int points);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Follower {
    QPointer<QWidget> widget;
    QFont designed;
  };
  void ScaleFollowers();

  int points_ = kDesignedPoints;
  int wheelAngle_ = 0;  // eighths of a degree not yet turned into a step
  std::vector<Follower> followers_;
};
