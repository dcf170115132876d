// Tool output in no UTF-8, on Linux: names are UTF-8 here, so CP866, the sources' code page, is
// read.
#include "platform/codepage.h"
#include "platform/tool_text.h"

namespace platform {

std::string DecodeNameCodePage(std::string_view bytes) {
  return DecodeSingleByte(bytes, CodePage::Cp866);
}

}  // namespace platform
