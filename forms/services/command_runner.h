// Runs a window command so that no exception leaves a Qt slot: errors end in the general error report.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The text of the general error report for an error message: the message with
// a full stop added when it has none, an empty line, then the two choices.
QString ErrorReportText(const QString& message);

// Runs command; an exception it raises is shown in the general error report
// (caption "Velmor", OK and Abort). Abort ends the program at once.
void RunGuarded(QWidget* parent, const std::function<void()>& command);

// Runs command and discards every error it raises, without a message.
void RunSilently(const std::function<void()>& command);
