// The question before text is saved that CP866 cannot hold whole.
#pragma once

#include <string>

class QWidget;

// True when `utf8` can be written in CP866 as it is, or when the user, told
// which characters on which lines become "?", chose to save all the same.
bool ConfirmCp866Save(QWidget* parent, const std::string& utf8);
