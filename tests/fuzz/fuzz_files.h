// A scratch file for the fuzz targets whose code under test reads or writes files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"

// One file per process in the temporary folder, replaced by each input.
inline const std::string& ScratchFile(const char* tag) {
  // In memory where the system offers it: the safe write flushes every file to disk.
  static const std::string path = [tag] {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                            : tmp && *tmp                   ? tmp
                                                            : "/tmp";
    return dir + "/velmor-fuzz-" + tag + "-" + std::to_string(::getpid());
  }();
  static const struct Remove {
    ~Remove() { ::unlink(path.c_str()); }
  } remove;
  return path;
}

inline void PutScratch(const std::string& path, std::string_view bytes) {
  platform::WriteWholeFile(path, bytes);
}
