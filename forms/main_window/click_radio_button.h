// A radio button whose click action also runs when code checks it, as a user's click would.
#pragma once

#include <QRadioButton>
#include <functional>

// Checking the button from code with SetChecked(true) runs the click action,
// but only when the button was not checked before; SetChecked(false) runs
// nothing. A user's click runs the action as usual (through the general error
// report when it fails). Windows rely on this to show a stored choice and put it
// into effect in one step.
class ClickRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit ClickRadioButton(const QString& text, QWidget* parent = nullptr);

  using Action = std::function<void()>;
  using Runner = std::function<void(const Action&)>;

  void SetClickAction(Action action);
  // How a user's click runs the action; by default through RunGuarded with the window as parent.
  void SetUserClickRunner(Runner runner);

  // Errors of the action reach the caller.
  void SetChecked(bool checked);

 private:
  Action action_;
  Runner runner_;
};
