// The per-user editing options of the "Сервис" menu: the formatting style and auto-closed brackets.
#pragma once

#include "formatter/code_formatter.h"

class QAction;
class QMenu;

// The style "Выровнять код" uses; Allman unless the user chose another.
formatter::FormatStyle FormatStyleOption();
void SetFormatStyleOption(formatter::FormatStyle style);

// Whether typing ( [ { " ' inserts the closing one too; off unless turned on.
bool AutoCloseOption();
void SetAutoCloseOption(bool on);

// Appends the submenu "Стиль выравнивания кода" (one check item per style) to `menu`.
QMenu* AddFormatStyleMenu(QMenu* menu);
// Appends the check item "Закрывать скобки и кавычки", checked as the option says;
// toggling it stores the option (the caller connects the editor to it).
QAction* AddAutoCloseItem(QMenu* menu);
