// Characters CP866 lacks: which, on which lines, and the question that names them.
#include "buildtools/cp866_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Chars = std::vector<std::string>;

// Checks the search for characters that CP866 cannot hold and the question put to the user before
// saving. The same text goes through the yes-or-no check, the list for the whole text and the list
// by line, whose answers must agree. The line list is also what the question is built from.
TEST(Cp866Check, CharactersAndLines) {
  struct Case {
    std::string text;
    bool fits;
    Chars characters;
    std::vector<Cp866LineLoss> lines;
  };
  const std::vector<Case> cases = {
      {"", true, {}, {}},
      {"int main() { return 0; }\r\n", true, {}, {}},
      {"// Привет, ёжик №1 ░▒▓ ╔═╗ √ · ° ¤ \u00A0?", true, {}, {}},
      {"a€é\r\nok\nя😀€\rlast é",
       false,
       {"€", "é", "😀"},
       {{1, {"€", "é"}}, {3, {"😀", "€"}}, {4, {"é"}}}},
      {"\r\n\r\n汉字", false, {"汉", "字"}, {{3, {"汉", "字"}}}},
      // A "?" already in the text is no loss; a stray byte is.
      {"a?b\xFF", false, {"\xEF\xBF\xBD"}, {{1, {"\xEF\xBF\xBD"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FitsCp866(c.text), c.fits);
    EXPECT_EQ(CharactersOutsideCp866(c.text), c.characters);
    const auto lines = LinesOutsideCp866(c.text);
    // A fatal check, because the loop below indexes the expected lines by the actual count.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].line, c.lines[i].line);
      EXPECT_EQ(lines[i].characters, c.lines[i].characters);
    }
  }
}

TEST(Cp866Check, QuestionNamesTenLinesAndCountsTheRest) {
  EXPECT_EQ(Cp866LossQuestion({{2, {"é", "€"}}, {7, {"😀"}}}),
            "В тексте есть символы, которых нет в кодировке CP866. В файле каждый из них будет "
            "заменён знаком «?»:\n\nстрока 2: é €\nстрока 7: 😀\n\nСохранить файл с такой заменой?");
  // 13 lines with a loss: ten are named and the remaining 3 only counted.
  std::string text;
  for (int i = 0; i < 13; ++i) text += "é\n";
  const std::string question = Cp866LossQuestion(LinesOutsideCp866(text));
  EXPECT_NE(question.find("строка 10: é\n… и ещё строк: 3\n"), std::string::npos) << question;
  EXPECT_EQ(question.find("строка 11"), std::string::npos);
}

}  // namespace
