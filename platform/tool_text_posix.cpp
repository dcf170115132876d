// Tool output that is not UTF-8, on Linux: the CP866 bytes of a source line the compiler quotes.
#include "platform/codepage.h"
#include "platform/tool_text.h"

namespace platform {

std::string DecodeToolLine(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeSingleByte(bytes, CodePage::Cp866);
}

}  // namespace platform
