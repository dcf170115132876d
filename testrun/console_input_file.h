// A test's input kept in a file for a run in a console: the same bytes a check on the tests gives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testrun/test_folder.h"

namespace testrun {

// The file given to the program as its standard input when a test runs in a
// console. Each Write makes a new one and removes those written before (a
// program may still be reading one: what cannot go yet is tried again at the
// next Write and at the end). Everything left goes with the object.
class ConsoleInputFile {
 public:
  ConsoleInputFile() = default;
  ~ConsoleInputFile();
  ConsoleInputFile(const ConsoleInputFile&) = delete;
  ConsoleInputFile& operator=(const ConsoleInputFile&) = delete;

  // Writes the test's .in file as the program reads it in a check (ConsoleInput with
  // this system's console line end) to a fresh file; returns its full name.
  // Throws platform::FileError when the .in file cannot be read or the file not written.
  std::string Write(const TestFiles& test);

 private:
  void RemoveOld();
  std::vector<std::filesystem::path> folders_;  // the current one last
};

}  // namespace testrun
