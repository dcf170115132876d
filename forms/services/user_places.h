// Where the program keeps what it remembers for a user: Qt's per-user folders, or beside a portable copy.
#pragma once

#include <QString>

// The marker file that makes a copy portable, beside the program (the portable zip holds it).
inline constexpr const char* kPortableMarker = "portable.txt";
// The folder beside a portable copy that holds its options, recent files and recovery copies.
inline constexpr const char* kPortableFolder = "Данные Velmor";

// The portable folder when the program (AppState.ExePath) has the marker beside it and
// that folder can be written; empty otherwise (a copy on a write-protected stick keeps
// its options where an installed one does).
QString PortableDataFolder();
// Options, recent files and the user's own gcc.ini, key_ccpp.ini and first.cpp.
QString UserConfigFolder();
// Recovery copies of unsaved text.
QString UserDataFolder();
