// IBM 866 and Windows-1251 against their published tables, substitutes and malformed UTF-8.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using platform::CodePage;
using testsupport::BytesEqual;

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The expected UTF-8 of bytes 0x00..0xFF in order, one file per code page.
std::string Expected(CodePage cp) {
  return testsupport::ReadBytes(testsupport::DataDir() / "core" /
                                (cp == CodePage::Cp866 ? "cp866.utf8" : "cp1251.utf8"));
}

// The UTF-8 of each single byte, cut out of the expected file.
std::vector<std::string> PerByte(CodePage cp) {
  const std::string all = Expected(cp);
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < all.size();) {
    const auto lead = static_cast<unsigned char>(all[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    chars.push_back(all.substr(i, len));
    i += len;
  }
  return chars;
}

class CodePageTables : public ::testing::TestWithParam<CodePage> {};

TEST_P(CodePageTables, AllBytesDecodeAsPublishedAndEncodeBack) {
  const std::string expected = Expected(GetParam());
  ASSERT_FALSE(expected.empty()) << "data file missing";
  const std::string decoded = platform::DecodeSingleByte(AllBytes(), GetParam());
  EXPECT_TRUE(BytesEqual(expected, decoded));
  EXPECT_TRUE(BytesEqual(AllBytes(), platform::EncodeSingleByte(expected, GetParam())));
}

// An upper byte at every offset around the 8-byte ASCII runs, in both directions.
TEST_P(CodePageTables, UpperBytesAtEveryOffsetOfAsciiRuns) {
  const auto chars = PerByte(GetParam());
  ASSERT_EQ(chars.size(), 256u);
  for (std::size_t len = 1; len <= 20; ++len) {
    for (std::size_t at = 0; at < len; ++at) {
      std::string bytes(len, 'a');
      bytes[at] = static_cast<char>(0x80 + (at * 37 + len) % 128);
      std::string utf8;
      for (const char b : bytes) utf8 += chars[static_cast<unsigned char>(b)];
      EXPECT_EQ(platform::DecodeSingleByte(bytes, GetParam()), utf8) << len << "/" << at;
      EXPECT_EQ(platform::EncodeSingleByte(utf8, GetParam()), bytes) << len << "/" << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, CodePageTables, ::testing::Values(CodePage::Cp866, CodePage::Cp1251),
                         [](const auto& p) {
                           return p.param == CodePage::Cp866 ? "Cp866" : "Cp1251";
                         });

TEST(CodePage, KnownTexts) {
  struct Case {
    CodePage cp;
    std::string bytes, utf8;
  } const cases[] = {
      // UTF-8 bytes of "Привет" read as CP866.
      {CodePage::Cp866, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "╨Я╤А╨╕╨▓╨╡╤В"},
      {CodePage::Cp866, "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!", "Привет, мир!"},
      {CodePage::Cp866, "\xF0\xF1\xFC\xFF", "Ёё№\u00A0"},
      {CodePage::Cp1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {CodePage::Cp1251, "\xA8\xB8\xB9\x88\x98", "Ёё№€\u0098"},
      {CodePage::Cp866, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DecodeSingleByte(c.bytes, c.cp), c.utf8);
    EXPECT_EQ(platform::EncodeSingleByte(c.utf8, c.cp), c.bytes);
  }
}

// What a code page lacks, and every byte of malformed UTF-8, becomes one '?'.
TEST(CodePage, SubstitutesAndMalformedInput) {
  struct Case {
    CodePage cp;
    std::string utf8, bytes;
  } const cases[] = {
      {CodePage::Cp866, "5 €", "5 ?"},      // euro: not in CP866
      {CodePage::Cp1251, "5 €", "5 \x88"},  // but in Windows-1251
      {CodePage::Cp866, "café", "caf?"},
      {CodePage::Cp866, "\u0098", "?"},  // U+0098 only in Windows-1251's table
      {CodePage::Cp1251, "╬", "?"},      // box drawing only in CP866
      {CodePage::Cp866, "😀x", "?x"},     // beyond the BMP: one character
      {CodePage::Cp866, "\x80", "?"},    // lone continuation byte
      {CodePage::Cp866, "a\xD0", "a?"},  // cut at the end
      {CodePage::Cp866,
       "\xE2\x94"
       "a",
       "??a"},                                        // cut three-byte sequence
      {CodePage::Cp866, "\xC0\xAF", "??"},            // overlong "/"
      {CodePage::Cp866, "\xE0\x80\xAF", "???"},       // overlong three-byte form
      {CodePage::Cp866, "\xED\xA0\x80", "???"},       // UTF-16 surrogate
      {CodePage::Cp866, "\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {CodePage::Cp866, "\xF8\x88\x80\x80\x80", "?????"},
      {CodePage::Cp866,
       "\xFF\xFE"
       "ab",
       "??ab"},
      {CodePage::Cp866, "\xD0\xD0\x9F", "?\x8F"},  // a lead without its tail, then П
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(BytesEqual(c.bytes, platform::EncodeSingleByte(c.utf8, c.cp))) << c.utf8;
  }
}

}  // namespace
