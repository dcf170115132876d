// Radio button with a click action that code can trigger by checking it.
#include "forms/main_window/click_radio_button.h"

#include "forms/services/command_runner.h"

ClickRadioButton::ClickRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!action_) return;
    if (runner_) {
      runner_(action_);
    } else {
      RunGuarded(window(), action_);
    }
  });
}

void ClickRadioButton::SetClickAction(Action action) { action_ = std::move(action); }

void ClickRadioButton::SetUserClickRunner(Runner runner) { runner_ = std::move(runner); }

void ClickRadioButton::SetChecked(bool checked) {
  if (!checked) {
    if (!isChecked()) return;
    // Qt refuses to uncheck the checked button of an exclusive group; a group
    // with nothing checked is a state the windows may leave on purpose.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
    return;
  }
  if (isChecked()) return;
  setChecked(true);
  if (action_) action_();
}
