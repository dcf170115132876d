// Whether a file is a program, on Windows: the "MZ" that every executable begins with.
#include <windows.h>

#include "platform/program_file.h"
#include "platform/win_text.h"

namespace platform {

ProgramFileState ProgramFileStateOf(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ProgramFileState::Missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ProgramFileState::NotProgram;
  HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A running program is locked against writing but not reading; anything
    // that cannot be read at all is left alone.
    return ProgramFileState::NotProgram;
  }
  char magic[2] = {0, 0};
  DWORD read = 0;
  const BOOL ok = ::ReadFile(file, magic, 2, &read, nullptr);
  ::CloseHandle(file);
  return ok && read == 2 && magic[0] == 'M' && magic[1] == 'Z' ? ProgramFileState::Program
                                                               : ProgramFileState::NotProgram;
}

}  // namespace platform
