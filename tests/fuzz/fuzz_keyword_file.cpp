// Fuzz target: the keyword-file loader and writer on arbitrary key_ccpp.ini contents.
#include "app/config_files.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);
  const std::string& path = ScratchFile("keywords");
  PutScratch(path, bytes);
  const KeywordFile file = ReadKeywordFile(path);
  for (const std::string& entry : file.entries) {
    FUZZ_CHECK(entry.find_first_of("\r\n") == std::string::npos);
  }
  // Saved as the window saves it and read again: the same entries and mark. (Without a
  // mark, a first entry that itself starts like one is read as that mark: left out.)
  const bool looksMarked = !file.entries.empty() && (file.entries[0].starts_with("\xEF\xBB\xBF") ||
                                                     file.entries[0].starts_with("\xFF\xFE") ||
                                                     file.entries[0].starts_with("\xFE\xFF"));
  WriteKeywordFile(path, file.entries, file.hadByteOrderMark);
  if (file.hadByteOrderMark || !looksMarked) {
    const KeywordFile back = ReadKeywordFile(path);
    FUZZ_CHECK(back.hadByteOrderMark == file.hadByteOrderMark);
    FUZZ_CHECK(back.entries == file.entries);
  }
  return 0;
}
