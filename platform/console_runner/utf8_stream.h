// Keyboard input arriving in pieces: UTF-8 turned into CP866 once each character is complete.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Utf8ToCp866Stream {
 public:
  // The CP866 bytes of everything `bytes` completes. A character whose bytes
  // are not all there yet is held back for the next call; malformed bytes and
  // characters CP866 lacks become '?'. Bytes below 0x80 pass unchanged.
  std::string Feed(std::string_view bytes);
  // What is still held back, as '?' bytes (input ended inside a character).
  std::string Flush();

 private:
  std::string pending_;
};

}  // namespace platform
