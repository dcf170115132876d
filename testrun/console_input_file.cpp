// The input file of a test's run in a console, in a private temporary folder.
#include "testrun/console_input_file.h"

#include <fstream>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"
#include "testrun/test_runner.h"

namespace testrun {
namespace fs = std::filesystem;
// Removal errors go into ec, because an exception must not leave a destructor. A folder whose file
// is still held open may therefore stay on the disk.
ConsoleInputFile::~ConsoleInputFile() {
  std::error_code ec;
  for (const auto& folder : folders_) fs::remove_all(folder, ec);
}

std::string ConsoleInputFile::Write(const TestFiles& test) {
  // Read before RemoveOld, so an unreadable .in file throws while the previous input is still in
  // place.
  const std::string bytes =
      ConsoleInput(platform::ReadWholeFile(test.input), platform::NativeValues().scriptLineEnd);
  RemoveOld();
  const fs::path folder = MakeFreshTempFolder("velmor-input-");
  // Recorded before the file is written, so that a failed write still leaves the folder to a later
  // RemoveOld.
  folders_.push_back(folder);
  const fs::path file = folder / (TestFolder::NumberName(test.number) + ".in");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last buffered bytes, so a full disk may show only in the test after it.
  out.close();
  if (!out) {
    throw platform::FileError(platform::CreateFileMessage(Utf8Of(file), "ошибка записи"));
  }
  return Utf8Of(file);
}

void ConsoleInputFile::RemoveOld() {
  std::erase_if(folders_, [](const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    // exists also returns false on an error, so the folder is forgotten only when ec confirms it
    // is gone.
    return !fs::exists(folder, ec) && !ec;
  });
}

}  // namespace testrun
