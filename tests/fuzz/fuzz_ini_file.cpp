// Fuzz target: the INI reader and writer on arbitrary gcc.ini contents.
#include <stdexcept>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);
  const std::string& path = ScratchFile("ini");
  PutScratch(path, bytes);
  platform::IniFile ini(path);
  const std::string dir = ini.ReadString("System", "DirGCC", "");
  ini.ReadInt64("system", "ACTIV_COMPIL", 1);
  // A key other than those written, read before the writes.
  const std::string other = ini.ReadString("Other", "Key", "<none>");

  // Written values read back exactly, also through a fresh reading of the file.
  const std::string value(bytes.substr(0, std::min<std::size_t>(bytes.size(), 40)));
  bool written = true;
  try {
    ini.WriteString("System", "DirGCC", value);
  } catch (const std::invalid_argument&) {
    written = false;  // a line break cannot be stored
    FUZZ_CHECK(value.find_first_of("\r\n") != std::string::npos);
  }
  ini.WriteInt64("System", "activ_compil", -7);
  const platform::IniFile again(path);
  if (written) FUZZ_CHECK(again.ReadString("System", "DirGCC", "<none>") == value);
  FUZZ_CHECK(again.ReadInt64("System", "activ_compil", 1) == -7);
  // Other sections are kept.
  FUZZ_CHECK(again.ReadString("Other", "Key", "<none>") == other);
  (void)dir;
  return 0;
}
