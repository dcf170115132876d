// The per-user option "Предупреждения компилятора", kept in the user's configuration folder.
#pragma once

class QMenu;
class QAction;

// Whether the direct build asks the compiler for warnings; on unless turned off.
bool CompilerWarningsOption();
void SetCompilerWarningsOption(bool on);

// Appends the check item "Предупреждения компилятора" to the run menu, checked
// as the option says; toggling it stores the option.
QAction* AddCompilerWarningsItem(QMenu* runMenu);
