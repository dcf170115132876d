// Where the program's own files (gcc.ini, key_ccpp.ini, first.cpp) are read and written.
#pragma once

#include <functional>
#include <string>

// The program keeps its files beside itself. Where that folder cannot be
// written (a lab's Program Files), each user keeps copies of their own in the
// per-user configuration folder: read from there when present, else from
// beside the program (an administrator's file serves every user), and written
// there. A writable folder is used exactly as before, whatever the user folder holds.
struct SettingsPlace {
  std::string read;      // the file to read; it need not exist
  std::string write;     // the file a save goes to
  bool perUser = false;  // `write` is the user's own copy
};

struct SettingsPlaceFacts {
  std::string programFile;     // the name beside the program
  std::string userFile;        // the name in the user's folder; empty when there is none
  bool programWritable = true;
  bool userFileExists = false;
};

// The decision itself, over facts already found.
SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts);

// The same over the real file system, for `fileName` in AppState.UserConfigDir.
// The program's folder is probed (platform/write_probe.h) only when the answer
// depends on it: when reading, only while a user copy exists.
SettingsPlace PlaceForReading(const std::string& programFile, const std::string& fileName);
SettingsPlace PlaceForWriting(const std::string& programFile, const std::string& fileName);

// The user's copy of `fileName`, its folder created first when missing.
// Throws FileError when the folder cannot be made.
void PrepareUserFolder(const SettingsPlace& place);
