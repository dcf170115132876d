// The names start-up takes from the program's path and the first command-line argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os_values.h"

struct StartupNames {
  std::string currentFile;  // the first argument; empty without one
  std::string fileExt;      // its extension, dot included
  std::string programDir;   // directory part of the program's path, then the delimiter
  std::string fileDir;      // directory part of currentFile, then the delimiter
};

// `absolute` makes a name absolute against the start folder. Only a relative name
// with a folder part is handed to it (opening enters the file's folder, after which
// such a name would name another file); any other name stays exactly as given. On
// Windows a folder part that is the drive's root alone ("\") gets no second
// delimiter, since "\\" would begin a network name.
StartupNames StartupNamesOf(const std::string& exePath, const std::vector<std::string>& args,
                            const platform::OsValues& os,
                            const std::function<std::string(const std::string&)>& absolute);
