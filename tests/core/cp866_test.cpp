// The source-file conversions use the CP866 and Windows-1251 tables.
#include "buildtools/cp866.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp866, SourceFileConversions) {
  EXPECT_EQ(DecodeCp866("int \x8F\xE0\xA8\xA2\xA5\xE2;"), "int Привет;");
  EXPECT_EQ(EncodeCp866("int Привет; // €"), "int \x8F\xE0\xA8\xA2\xA5\xE2; // ?");
  EXPECT_EQ(DecodeCp1251("\xCF\xF0\xE8\xE2\xE5\xF2\x98"), "Привет\u0098");
  // A Windows-1251 file read as CP1251 and saved in CP866: the letters survive.
  EXPECT_EQ(EncodeCp866(DecodeCp1251("\xCF\xF0\xE8\xE2\xE5\xF2")), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

}  // namespace
