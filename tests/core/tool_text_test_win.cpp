// Tool output that is not UTF-8 on Windows: read in the ANSI code page (1251 on a Russian system).
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/tool_text.h"

TEST(ToolTextWin, NonUtf8LinesAreReadInTheAnsiCodePage) {
  if (::GetACP() != 1251) GTEST_SKIP() << "the ANSI code page here is " << ::GetACP();
  EXPECT_EQ(platform::DecodeToolLine("C:\\\xD3\xF7\xB8\xE1\xE0\\\xEB\xE0\xE1.cpp:3:5: error: x"),
            "C:\\Учёба\\лаб.cpp:3:5: error: x");
  EXPECT_EQ(platform::DecodeToolLine("Учёба ‘x’"), "Учёба ‘x’");  // valid UTF-8 stays
}

TEST(ToolTextWin, QuotedSourceIsCp866AndNamesAreAnsiOnOneLine) {
  // The source the compiler quotes is CP866 on every system ("Привет").
  EXPECT_EQ(
      platform::DecodeToolPiece("\"\x8F\xE0\xA8\xA2\xA5\xE2\"", platform::ToolTextKind::Source),
      "\"Привет\"");
  if (::GetACP() != 1251) GTEST_SKIP() << "the ANSI code page here is " << ::GetACP();
  EXPECT_EQ(platform::DecodeToolPiece("C:\\\xD3\xF7\xB8\xE1\xE0\\", platform::ToolTextKind::Name),
            "C:\\Учёба\\");
}
