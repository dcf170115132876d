// The program's output on its way to the terminal: CP866, or UTF-8 between ESC % G and ESC % @.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Turns the console's bytes into UTF-8 for the terminal. The console's code page
// is CP866; like a terminal, it switches to UTF-8 on ESC % G and back on ESC % @
// (ECMA-35), and the switches themselves are not passed on. The compile script
// uses them around the compiler's lines, whose messages are UTF-8 while the
// source lines they quote stay CP866: in UTF-8 mode only the characters a
// compiler's message holds (two-byte sequences such as Cyrillic, and general
// punctuation, arrows and box drawing) are taken as UTF-8, every other upper
// byte as CP866. A switch or a character cut between two pieces is held back.
class ConsoleOutputDecoder {
 public:
  std::string Feed(std::string_view bytes);
  // What is held back, as CP866 (the output has ended).
  std::string Flush();

 private:
  bool utf8_ = false;
  std::string pending_;
};

}  // namespace platform
