// Whether a file could be written where it is named, found by trying rather than by asking for rights.
#pragma once

#include <string>

namespace platform {

// True when `name` could be replaced by the program now: its folder takes a new
// file (one is created and removed again at once), and an existing file opens
// for writing (nothing is changed in it). Permission bits, access-control lists,
// a read-only medium and a write-protected stick all answer alike. Never throws.
bool CanWriteFile(const std::string& name);

}  // namespace platform
