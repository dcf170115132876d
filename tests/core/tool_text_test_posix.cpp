// Tool output that is not UTF-8 on Linux: the CP866 bytes of a quoted source line.
#include <gtest/gtest.h>

#include "platform/tool_text.h"

TEST(ToolTextPosix, NonUtf8LinesAreReadAsTheSourcesCp866) {
  EXPECT_EQ(platform::DecodeToolLine("    3 |     \xA0 = 2;"), "    3 |     а = 2;");
  EXPECT_EQ(platform::DecodeToolLine("задача 1.cpp:3:5: ошибка: ‘x’"),
            "задача 1.cpp:3:5: ошибка: ‘x’");
}
