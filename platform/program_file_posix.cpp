// Whether a file is a program, on Linux: its execute permission bits.
#include <sys/stat.h>

#include "platform/program_file.h"

namespace platform {

ProgramFileState ProgramFileStateOf(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) return ProgramFileState::Missing;
  if (::stat(name.c_str(), &info) != 0) return ProgramFileState::NotProgram;  // a dangling link
  if (!S_ISREG(info.st_mode)) return ProgramFileState::NotProgram;
  return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ? ProgramFileState::Program
                                                             : ProgramFileState::NotProgram;
}

}  // namespace platform
