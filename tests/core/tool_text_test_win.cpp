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
