// While a build runs: the window paints and can be stopped or closed, but takes no typing.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QWidget;

// Installed on the application for the build's duration. Input meant for
// `window` is swallowed (never queued to run after the build), except:
// Escape, which calls `stop`; the menus, in which every command of the window
// but those in `keep` is disabled meanwhile; and mouse input inside the
// widgets of `passThrough` (the message panel with its close button). Input for
// other windows (a question asked meanwhile) and the closing of the window get
// through. Everything disabled is enabled again when the guard goes.
class BuildInputGuard : public QObject {
 public:
  BuildInputGuard(QWidget* window, std::vector<QWidget*> passThrough, std::vector<QAction*> keep,
                  std::function<void()> stop);
  ~BuildInputGuard() override;
  BuildInputGuard(const BuildInputGuard&) = delete;
  BuildInputGuard& operator=(const BuildInputGuard&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InWindow(QObject* watched) const;
  bool PassesThrough(QObject* watched) const;

  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> passThrough_;
  std::vector<QPointer<QAction>> disabled_;
  std::function<void()> stop_;
};
