// New folders of our own under the temporary folder, and their removal.
#include "testrun/temp_folder.h"

#include <random>
#include <system_error>

#include "platform/errors.h"
#include "testrun/path_text.h"

namespace testrun {
namespace fs = std::filesystem;

fs::path MakeFreshTempFolder(std::string_view prefix, const fs::path& parent) {
  // Each thread its own: test runs make their folders on a worker thread.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::error_code ec;
  const fs::path base = parent.empty() ? fs::temp_directory_path(ec) : parent;
  if (!ec) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      // create_directory fails on anything already there, a link included: the folder is new.
      fs::path candidate = base / (std::string(prefix) + std::to_string(random()));
      if (fs::create_directory(candidate, ec)) {
        fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
        return candidate;
      }
    }
  }
  throw platform::FileError(platform::CreateFileMessage(Utf8Of(base / (std::string(prefix) + "*")),
                                                        "не удалось создать временную папку"));
}

ScratchFolder::ScratchFolder(const std::string& parent)
    : path_(Utf8Of(MakeFreshTempFolder("velmor-zip-", PathOf(parent)))) {}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(PathOf(path_), ec);
}

}  // namespace testrun
