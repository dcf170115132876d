// The per-user option "Ждать клавишу после завершения программы", kept in the user's configuration
// folder.
#pragma once

#include <QString>

// The settings file: Qt's per-user application configuration folder + "/options.ini".
QString UserOptionsFile();

// Whether the run command keeps the console open after the program; on unless turned off.
bool HoldAfterRunOption();
void SetHoldAfterRunOption(bool on);

class QMenu;
class QAction;

// Appends the check item "Ждать клавишу после завершения программы" to the run
// menu, checked as the option says; toggling it stores the option.
QAction* AddHoldAfterRunItem(QMenu* runMenu);
