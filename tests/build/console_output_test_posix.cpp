// The console's output to the terminal: CP866, the ESC % G / ESC % @ switches, compiler UTF-8,
// pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_runner/console_output.h"
#include "tests/support/test_support.h"

namespace {

struct OutputCase {
  std::string what;
  std::vector<std::string> pieces;
  std::string expected;  // everything written, the flush included
};

std::string Decode(const std::vector<std::string>& pieces) {
  platform::ConsoleOutputDecoder decoder;
  std::string out;
  for (const auto& piece : pieces) out += decoder.Feed(piece);
  return out + decoder.Flush();
}

TEST(ConsoleOutputDecoder, CodePagesAndSwitches) {
  // "Привет" in CP866; g++'s quotes and a Cyrillic file name in UTF-8.
  const std::string privet = "\x8F\xE0\xA8\xA2\xA5\xE2";
  const std::vector<OutputCase> cases = {
      {"CP866 by default", {privet + "\r\n"}, "Привет\r\n"},
      {"UTF-8 is not taken outside the switch", {"\xE2\x80\x98x\xE2\x80\x99"}, "тАШxтАЩ"},
      {"compiler line between the switches",
       {"\x1B%G", "t.cpp:3:24: error: expected \xE2\x80\x98;\xE2\x80\x99\r\n", "\x1B%@", privet},
       "t.cpp:3:24: error: expected ‘;’\r\nПривет"},
      {"Cyrillic file name and Russian message",
       {"\x1B%Gзадача.cpp: ошибка\x1B%@"},
       "задача.cpp: ошибка"},
      // g++ quotes the source line as it is: CP866 bytes amid its UTF-8. "Привет" holds
      // E0 A8 A2, which is well-formed UTF-8 (U+0A22) but no character of a compiler's message.
      {"quoted CP866 source line",
       {"\x1B%G    3 |   printf(\"" + privet + "\")\x1B%@"},
       "    3 |   printf(\"Привет\")"},
      {"box drawing and arrows are taken", {"\x1B%G\xE2\x94\x82 \xE2\x86\x92"}, "│ →"},
      {"switch cut between pieces", {"a\x1B", "%", "G\xE2\x80", "\x98", "\x1B%", "@\x8F"}, "a‘П"},
      {"other escape sequences pass", {"\x1B[31m" + privet + "\x1B[0m"}, "\x1B[31mПривет\x1B[0m"},
      {"cut character at the end is CP866", {"\x1B%G\xD0"}, "╨"},
      {"a lone escape at the end is kept", {"x\x1B"}, "x\x1B"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(testsupport::BytesEqual(c.expected, Decode(c.pieces))) << c.what;
  }
}

}  // namespace
