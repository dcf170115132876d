// Fuzz target: the ZIP reader on arbitrary archive bytes, and the safe names of its entries.
#include <algorithm>
#include <stdexcept>

#include "platform/errors.h"
#include "testrun/zip_reader.h"
#include "testrun/zip_unpack.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchFile("zip");
  PutScratch(path, AsText(data, size));
  try {
    testrun::ZipReader reader(path);
    for (const testrun::ZipEntry& entry : reader.Entries()) {
      // A name to write under never leaves the folder it is written in.
      if (const std::optional<std::string> safe = testrun::SafeEntryPath(entry.name)) {
        FUZZ_CHECK(!safe->empty() && safe->front() != '/');
        FUZZ_CHECK(safe->find('\\') == std::string::npos);
        FUZZ_CHECK(safe->find(':') == std::string::npos);
        FUZZ_CHECK(("/" + *safe + "/").find("/../") == std::string::npos);
      }
      // Extraction gives at most the stated size, whatever the data hold.
      std::uint64_t got = 0;
      try {
        reader.Extract(entry, [&](std::string_view bytes) { got += bytes.size(); });
        FUZZ_CHECK(got == entry.size);
      } catch (const testrun::ZipError&) {
        FUZZ_CHECK(got <= entry.size);
      }
    }
  } catch (const testrun::ZipError&) {
  } catch (const platform::FileError&) {
  }
  return 0;
}
