// Fuzz target: directory part, file-name part and extension of a path, by both systems' rules.
#include "platform/path_rules.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path = AsText(data, size);
  for (const auto style : {platform::PathStyle::Windows, platform::PathStyle::Linux}) {
    const std::string dir = platform::DirectoryPart(path, style);
    const std::string name = platform::FileNamePart(path, style);
    const std::string ext = platform::Extension(path, style);
    // The directory part is a prefix of the path and the name its end.
    FUZZ_CHECK(path.substr(0, dir.size()) == dir);
    FUZZ_CHECK(name.size() <= path.size() && path.substr(path.size() - name.size()) == name);
    FUZZ_CHECK(dir.size() + name.size() <= path.size() + 1);
    // The extension ends the name and starts with its dot.
    if (!ext.empty()) {
      FUZZ_CHECK(ext.front() == '.');
      FUZZ_CHECK(ext.size() < name.size() && name.substr(name.size() - ext.size()) == ext);
    }
    // Taking the parts of a part changes nothing more.
    FUZZ_CHECK(platform::FileNamePart(name, style) == name);
  }
  return 0;
}
