// The main window's caption: a file name shown exactly as it is.
#pragma once

#include <QString>
#include <string>

class QWidget;

// The text for setWindowTitle that shows `name` literally. Qt takes "[*]" in a
// title for the place of the modified mark and drops it; "[*][*]" shows as "[*]".
QString LiteralCaption(const QString& name);

// Sets the window's caption to the file name (UTF-8), every character shown.
void ShowFileCaption(QWidget& window, const std::string& name);
