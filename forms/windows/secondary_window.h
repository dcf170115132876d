// What the settings, keyword-list, About and Author windows share: a dialog that is created
// once, only hidden when closed, and told each time it becomes the active window.
#pragma once

#include <QDialog>
#include <functional>

class SecondaryWindow : public QDialog {
  Q_OBJECT

 public:
  enum class Border { Fixed, Resizable };

 protected:
  // The window gets a title bar with only the close button, and a client area of
  // width x height (fixed when border is Fixed). With centreOnParent it is
  // centred on its parent window each time it is shown.
  SecondaryWindow(QWidget* parent, const QString& caption, int width, int height, Border border,
                  bool centreOnParent);

  // Runs a command of the window: an error ends it in the general error report.
  // The window's own dialogs (the report itself, a directory chooser) take the
  // activation away while a command runs; getting it back from them is not a
  // new activation, so Activated() is not run for it.
  void RunCommand(const std::function<void()>& command);

  // Each time the window becomes the active window, its first showing included.
  virtual void Activated() = 0;

  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CentreOnParent();

  bool centreOnParent_;
  int commandDepth_ = 0;
  bool ownDialogTookActivation_ = false;
};
