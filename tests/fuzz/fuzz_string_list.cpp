// Fuzz target: the string list's splitting at CR LF, LF or CR and joining with a line end.
#include "platform/string_list.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  platform::StringList list;
  list.SetText(text);
  for (const std::string& line : list.Lines()) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  }
  // Joined again, every break becomes CR LF and the last line gains one: splitting
  // that gives the same lines.
  const std::string joined = list.Text("\r\n");
  FUZZ_CHECK(platform::StringList::Split(joined) == list.Lines());
  // The text without any break is one line, unchanged.
  if (!text.empty() && text.find_first_of("\r\n") == std::string_view::npos) {
    FUZZ_CHECK(list.Count() == 1 && list.At(0) == text);
  }
  return 0;
}
