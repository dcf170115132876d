// Folders of this program's own for work files: tests' scratch folders, unpacked archives, the
// input of a test run in a console.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testrun {

// A new folder "<prefix><random>" under `parent` (empty: the user's temporary folder), made here
// and so nobody else's; readable by its owner only where the system knows such rights. Throws
// platform::FileError when none can be made.
std::filesystem::path MakeFreshTempFolder(std::string_view prefix,
                                          const std::filesystem::path& parent = {});

// A fresh folder (as above, "velmor-zip-<random>") removed with everything in it when this goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent = {});
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testrun
