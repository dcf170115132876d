// The program's log lines (qInfo, qWarning, logging categories) written to a file named by the
// environment, for runs where no console shows them (a Windows program without a console).
#pragma once

// When VELMOR_LOG_FILE names a file, every log line from now on is appended to it in UTF-8 and
// flushed at once, the program's own information lines (categories "velmor.*") included;
// otherwise nothing changes.
void LogToFileFromEnvironment();
