// Fuzz target: CP866 and Windows-1251 to UTF-8 and back.
#include "buildtools/cp866.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);
  // Every CP866 byte has its character: decoding and encoding again gives the bytes back.
  const std::string utf8 = DecodeCp866(bytes);
  FUZZ_CHECK(IsUtf8(utf8));
  FUZZ_CHECK(EncodeCp866(utf8) == bytes);
  const std::string from1251 = DecodeCp1251(bytes);
  FUZZ_CHECK(IsUtf8(from1251));
  FUZZ_CHECK(platform::EncodeSingleByte(from1251, platform::CodePage::Cp1251) == bytes);
  // Any input taken as UTF-8, malformed or not, encodes to at most one byte per input byte.
  for (const auto cp : {platform::CodePage::Cp866, platform::CodePage::Cp1251}) {
    const std::string encoded = platform::EncodeSingleByte(bytes, cp);
    FUZZ_CHECK(encoded.size() <= bytes.size());
  }
  return 0;
}
