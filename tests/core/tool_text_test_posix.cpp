// Tool output that is not UTF-8 on Linux: the CP866 bytes of a quoted source line.
#include <gtest/gtest.h>

#include "platform/tool_text.h"

TEST(ToolTextPosix, NonUtf8LinesAreReadAsTheSourcesCp866) {
  EXPECT_EQ(platform::DecodeToolLine("    3 |     \xA0 = 2;"), "    3 |     а = 2;");
  EXPECT_EQ(platform::DecodeToolLine("задача 1.cpp:3:5: ошибка: ‘x’"),
            "задача 1.cpp:3:5: ошибка: ‘x’");
}

TEST(ToolTextPosix, EachRunOfNonAsciiBytesIsJudgedOnItsOwn) {
  using platform::DecodeToolPiece;
  using platform::ToolTextKind;
  const struct {
    const char* bytes;
    ToolTextKind kind;
    const char* text;
  } cases[] = {
      // a UTF-8 folder beside a CP866 name on one line
      {"папка/\x8F\xE0\xA8\xA2\xA5\xE2.cpp", ToolTextKind::Name, "папка/Привет.cpp"},
      // CP866 that forms well-formed UTF-8 of scripts no pupil writes
      {"\"\xE3\xA6\xA5\" \xE2\xA2\xAE", ToolTextKind::Source, "\"уже\" тво"},
      {"\xF0\xA6\xA8\xAA", ToolTextKind::Source, "Ёжик"},
      // UTF-8 that a source or a message plausibly holds stays
      {"«x» ‘y’ — ±5 € Ω ┌─┐ 😀", ToolTextKind::Source, "«x» ‘y’ — ±5 € Ω ┌─┐ 😀"},
      {"", ToolTextKind::Name, ""},
      {"ascii only", ToolTextKind::Source, "ascii only"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeToolPiece(c.bytes, c.kind), c.text) << c.bytes;
  }
}
