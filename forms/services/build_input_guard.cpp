// The input filter of a running build: typing and clicks swallowed, the stop paths let through.
#include "forms/services/build_input_guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

// Holds back input to one window while its event loop goes on running. For its lifetime, the
// window's enabled commands outside `keep` are switched off and an application-wide filter
// swallows typing, clicks and drops. The constructor records just the actions it disabled, and the
// destructor enables those again. In between, eventFilter uses InWindow and PassesThrough to
// decide what still gets through, and Escape calls `stop`.
BuildInputGuard::BuildInputGuard(QWidget* window, std::vector<QWidget*> passThrough,
                                 std::vector<QAction*> keep, std::function<void()> stop)
    : window_(window), stop_(std::move(stop)) {
  for (QWidget* widget : passThrough) passThrough_.emplace_back(widget);
  QList<QAction*> actions = window->actions();
  for (QMenu* menu : window->findChildren<QMenu*>()) actions += menu->actions();
  for (QAction* action : actions) {
    // Submenu entries stay enabled so that kept commands inside them can be reached; an action
    // already disabled is not recorded, or the destructor would enable it.
    if (action->menu() != nullptr || action->isSeparator() || !action->isEnabled()) continue;
    if (std::find(keep.begin(), keep.end(), action) != keep.end()) continue;
    if (std::any_of(disabled_.begin(), disabled_.end(),
                    [action](const QPointer<QAction>& done) { return done == action; })) {
      continue;
    }
    action->setEnabled(false);
    disabled_.emplace_back(action);
  }
  qApp->installEventFilter(this);
}

BuildInputGuard::~BuildInputGuard() {
  qApp->removeEventFilter(this);
  for (const QPointer<QAction>& action : disabled_) {
    // The QPointer is null if the action was deleted meanwhile.
    if (action) action->setEnabled(true);
  }
}

bool BuildInputGuard::InWindow(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  // An open menu or a dialog is its own window(), so its events are not filtered.
  return widget != nullptr && window_ != nullptr && widget->window() == window_;
}

bool BuildInputGuard::PassesThrough(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  if (qobject_cast<QMenuBar*>(widget) != nullptr || qobject_cast<QMenu*>(widget) != nullptr) {
    return true;
  }
  return std::any_of(passThrough_.begin(), passThrough_.end(), [widget](const auto& area) {
    return area != nullptr && (area == widget || area->isAncestorOf(widget));
  });
}

bool BuildInputGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (!InWindow(watched) || qobject_cast<QMenuBar*>(watched) != nullptr) return false;
      // A held Escape repeats the press, so stop_ must bear several calls.
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && stop_) {
        stop_();
      }
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return InWindow(watched) && !PassesThrough(watched);
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
      // Swallowed even over the pass-through widgets, unlike clicks.
      return InWindow(watched);
    default:
      return false;
  }
}
