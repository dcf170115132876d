// Keyboard input in pieces: a UTF-8 character split across reads arrives as its one CP866 byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_runner/utf8_stream.h"
#include "tests/support/test_support.h"

namespace {

struct StreamCase {
  std::string what;
  std::vector<std::string> pieces;
  // Must be as long as `pieces`. An entry is empty when its piece only adds bytes to an unfinished
  // character.
  std::vector<std::string> out;  // what each Feed gives
  // What Flush gives after the last piece: "?" for a character that was cut off, otherwise empty.
  std::string flushed;
};

TEST(Utf8ToCp866Stream, PiecesOfInput) {
  const std::vector<StreamCase> cases = {
      {"whole word", {"Привет"}, {"\x8F\xE0\xA8\xA2\xA5\xE2"}, ""},
      {"letter split", {"\xD0", "\x9F"}, {"", "\x8F"}, ""},
      {"split inside text",
       {"a\xD0",
        "\x9F"
        "b\xD1",
        "\x91\n"},
       {"a",
        "\x8F"
        "b",
        "\xF1\n"},
       ""},
      {"Ё and №", {"Ё№"}, {"\xF0\xFC"}, ""},
      {"three-byte char CP866 lacks, byte by byte", {"\xE2", "\x82", "\xAC"}, {"", "", "?"}, ""},
      {"four-byte char in halves", {"\xF0\x9F", "\x98\x80x"}, {"", "?x"}, ""},
      {"stray continuation byte", {"\x80x"}, {"?x"}, ""},
      {"control keys pass unchanged", {"\x03\x1B[A\r\x7F\x04"}, {"\x03\x1B[A\r\x7F\x04"}, ""},
      {"input ends inside a letter", {"ab\xD0"}, {"ab"}, "?"},
  };
  for (const auto& c : cases) {
    // The stream carries unfinished bytes from one Feed to the next, so a case needs its own. With
    // "\xD0" then "\x9F", the first call gives nothing and the second gives \x8F.
    platform::Utf8ToCp866Stream stream;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_TRUE(testsupport::BytesEqual(c.out[i], stream.Feed(c.pieces[i])))
          << c.what << ", piece " << i;
    }
    EXPECT_TRUE(testsupport::BytesEqual(c.flushed, stream.Flush())) << c.what;
  }
}

}  // namespace
