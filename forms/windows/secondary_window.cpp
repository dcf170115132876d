// Shared behaviour of the secondary windows: title bar, size, centring, activation, guarded commands.
#include "forms/windows/secondary_window.h"

#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include "forms/services/command_runner.h"

SecondaryWindow::SecondaryWindow(QWidget* parent, const QString& caption, int width, int height,
                                 Border border, bool centreOnParent)
    : QDialog(parent), centreOnParent_(centreOnParent) {
  // No context-help, minimise or maximise buttons: only the close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setAccessibleName(caption);
  if (border == Border::Fixed) {
    setFixedSize(width, height);
  } else {
    resize(width, height);
  }
}

void SecondaryWindow::RunCommand(const std::function<void()>& command) {
  ++commandDepth_;
  RunGuarded(this, command);
  --commandDepth_;
}

void SecondaryWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    // A command that closes the window also takes the activation away; only a
    // window that stays shown gets it back from a dialog.
    if (commandDepth_ > 0 && isVisible()) ownDialogTookActivation_ = true;
    return;
  }
  if (ownDialogTookActivation_) {
    // Back from a dialog of our own: reloading now would throw away the edits
    // that the failed command left in place (and an unreadable file would show
    // its error report again and again).
    ownDialogTookActivation_ = false;
    return;
  }
  RunCommand([this] { Activated(); });
}

void SecondaryWindow::showEvent(QShowEvent* event) {
  if (centreOnParent_ && !event->spontaneous()) CentreOnParent();
  QDialog::showEvent(event);
}

void SecondaryWindow::hideEvent(QHideEvent* event) {
  ownDialogTookActivation_ = false;  // the next showing is a new activation whatever happened
  QDialog::hideEvent(event);
}

void SecondaryWindow::keyPressEvent(QKeyEvent* event) {
  // These windows have no default button and no key that closes them: Enter
  // presses the focused button and nothing else (not from a text box), and
  // Escape does nothing; the title bar's close button closes the window.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
      button->click();
      return;
    }
  }
  if (enter || event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SecondaryWindow::CentreOnParent() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  const QRect area = owner->frameGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}
