// CP866 and Windows-1251 conversions of source files over the shared code-page tables.
#include "buildtools/cp866.h"

#include "platform/codepage.h"

std::string DecodeCp866(std::string_view bytes) {
  return platform::DecodeSingleByte(bytes, platform::CodePage::Cp866);
}

std::string EncodeCp866(std::string_view utf8) {
  return platform::EncodeSingleByte(utf8, platform::CodePage::Cp866);
}

std::string DecodeCp1251(std::string_view bytes) {
  return platform::DecodeSingleByte(bytes, platform::CodePage::Cp1251);
}
