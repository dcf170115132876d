// The comparison behind the formatter's refusals: which differences are layout and which are not.
#include "formatter/token_match.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/code_tokens.h"

namespace {

using formatter::LiteralCheck;
using formatter::MatchTokens;
using formatter::Tokenize;

// Tokenizes a text before and after formatting and checks whether MatchTokens finds them equal or
// on which line of the earlier text they part. Blanks between tokens and the indent inside a block
// comment may change, and a brace may cross a comment, but a semicolon may not. Directives must
// agree to the byte, leading blanks included.
TEST(TokenMatch, OnlyLayoutAndBracesAcrossCommentsAgree) {
  const struct {
    const char* before;
    const char* after;
    // With Kind, a string whose inner blanks were lost still agrees; with Bytes it does not.
    LiteralCheck check;
    int partLine;  // 0-based line of `before`; -1 when they agree
  } cases[] = {
      {"if (a) { // c\nx;\n}", "if (a)   // c\n{\n    x;\n}", LiteralCheck::Bytes, -1},
      {"else { /* c */\n}", "else /* c */\n{\n}", LiteralCheck::Bytes, -1},
      {"} // c\nelse {", "}\n// c\nelse\n{", LiteralCheck::Bytes, -1},
      {"/* блок\n   комментарий */", "/* блок\n       комментарий */", LiteralCheck::Bytes, -1},
      {"x = 1; // c\ny;", "x = 1 // c\n; y;", LiteralCheck::Bytes, 0},
      {"f(); // c\n{", "{ f(); // c", LiteralCheck::Bytes, 0},
      {"a++;", "a+ +;", LiteralCheck::Bytes, 0},
      {"a = 1;\nb = 2;", "a = 1;\nb = 3;", LiteralCheck::Bytes, 1},
      {"int a;\n// один\n// два", "int a;\n// два\n// один", LiteralCheck::Bytes, 1},
      {"s = \"a  \";", "s = \"a\";", LiteralCheck::Bytes, 0},
      {"s = \"a  \";", "s = \"a\";", LiteralCheck::Kind, -1},
      {"c = ' ';", "c = '';", LiteralCheck::Bytes, 0},
      {"x;\n#define A 1", "x;\n#define A  1", LiteralCheck::Bytes, 1},
      {"x;\n  #include <cstdio>", "x;\n#include <cstdio>", LiteralCheck::Bytes, 1},
      {"n = 1'000'000;", "n = 1'000'000;", LiteralCheck::Bytes, -1},
      {"return 0;\n}", "return 0;", LiteralCheck::Bytes, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " | " + c.after);
    const auto match =
        MatchTokens(c.before, Tokenize(c.before), c.after, Tokenize(c.after), c.check);
    if (c.partLine < 0) {
      // The streamed value is read only when the expectation fails, which is when partLine holds
      // one.
      EXPECT_FALSE(match.partLine.has_value()) << *match.partLine;
    } else {
      // ASSERT stops the test here, since the next line dereferences the optional.
      ASSERT_TRUE(match.partLine.has_value());
      EXPECT_EQ(*match.partLine, static_cast<std::size_t>(c.partLine));
    }
  }
}

}  // namespace
