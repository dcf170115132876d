// Re-indenting badly indented school programs: whole texts, CP866 bytes, chosen lines, the caret.
#include "formatter/code_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "buildtools/cp866.h"
#include "formatter/format_error.h"
#include "tests/support/test_support.h"

namespace {

using formatter::FormatCode;
using formatter::FormatError;
using formatter::FormatRequest;
using formatter::FormatStyle;
using testsupport::BytesEqual;

// Formats a whole text and returns just the result. The caret and the line range keep their
// defaults, and a FormatError passes through to the caller, which the tests for refused text rely
// on.
std::string Format(const std::string& text, FormatStyle style = FormatStyle::Allman) {
  FormatRequest request;
  request.text = text;
  request.style = style;
  return FormatCode(request).text;
}

// The style comes last and has a default, so the Allman rows can leave it out.
struct WholeCase {
  const char* name;
  const char* input;
  const char* expected;
  FormatStyle style = FormatStyle::Allman;
};

// Used by one row for each style and by the CP866 test, so a change here means changing three
// expected texts. It mixes tabs and blanks, has an else after an unbraced if, and ends with a
// brace on the same line as the return.
const char* const kLoopsAndIfs =
    "int main(){\n"
    "int s=0;\n"
    "\tfor(int i=0;i<10;i++){\n"
    "s+=i;\n"
    "     }\n"
    "  if(s>5){\n"
    "if(s>10)\n"
    "cout<<\"большое\";// комментарий\n"
    " else {\n"
    "   cout << \"малое\";\n"
    "}\n"
    "}\n"
    "/* блок\n"
    "   коммент */\n"
    "    return 0;}\n";

TEST(CodeFormatter, SchoolProgramsBecomeIndented) {
  // The styles differ in where an opening brace goes. Allman gives it its own line; K&R does so
  // for the function but keeps it on the line of for, if and else; Java keeps it there for the
  // function too. Case labels stay in the column of the switch. A block written on one line is not
  // broken up, as the row with Cyrillic names shows.
  const WholeCase cases[] = {
      {"loops, nested ifs, tabs, Cyrillic", kLoopsAndIfs,
       "int main()\n"
       "{\n"
       "    int s=0;\n"
       "    for(int i=0; i<10; i++)\n"
       "    {\n"
       "        s+=i;\n"
       "    }\n"
       "    if(s>5)\n"
       "    {\n"
       "        if(s>10)\n"
       "            cout<<\"большое\";// комментарий\n"
       "        else\n"
       "        {\n"
       "            cout << \"малое\";\n"
       "        }\n"
       "    }\n"
       "    /* блок\n"
       "       коммент */\n"
       "    return 0;\n"
       "}\n"},
      {"the same in K&R", kLoopsAndIfs,
       "int main()\n"
       "{\n"
       "    int s=0;\n"
       "    for(int i=0; i<10; i++) {\n"
       "        s+=i;\n"
       "    }\n"
       "    if(s>5) {\n"
       "        if(s>10)\n"
       "            cout<<\"большое\";// комментарий\n"
       "        else {\n"
       "            cout << \"малое\";\n"
       "        }\n"
       "    }\n"
       "    /* блок\n"
       "       коммент */\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::KandR},
      {"the same in Java style", kLoopsAndIfs,
       "int main() {\n"
       "    int s=0;\n"
       "    for(int i=0; i<10; i++) {\n"
       "        s+=i;\n"
       "    }\n"
       "    if(s>5) {\n"
       "        if(s>10)\n"
       "            cout<<\"большое\";// комментарий\n"
       "        else {\n"
       "            cout << \"малое\";\n"
       "        }\n"
       "    }\n"
       "    /* блок\n"
       "       коммент */\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Java},
      {"switch with a block and a tab",
       "switch(k){\ncase 1:\nx=1;\nbreak;\n  case 2: {\n int y=2;\n x=y;}\n    "
       "default:\n\tx=0;\n}\n",
       "switch(k)\n{\ncase 1:\n    x=1;\n    break;\ncase 2:\n{\n    int y=2;\n    x=y;\n}\n"
       "default:\n    x=0;\n}\n"},
      {"a class",
       "class Point{\npublic:\nPoint(int x,int y):x_(x),y_(y){}\n  int X() const {return x_;}\n"
       "private:\n int x_;\n      int y_;\n};\n",
       "class Point\n{\npublic:\n    Point(int x,int y):x_(x),y_(y) {}\n    int X() const {return "
       "x_;}\n"
       "private:\n    int x_;\n    int y_;\n};\n"},
      {"Cyrillic names, strings and a comment in the first column",
       "#include <iostream>\nusing namespace std;\nint main()\n{\nsetlocale(LC_ALL,\"Russian\");\n"
       "  string имя = \"Вася\";\n      if (имя == \"Вася\") { cout << \"Привет, \" << имя << "
       "\"!\\n\"; }\n"
       "while(true){\n// выход по Ctrl+C\nbreak;}\n}\n",
       "#include <iostream>\nusing namespace std;\nint main()\n{\n    "
       "setlocale(LC_ALL,\"Russian\");\n"
       "    string имя = \"Вася\";\n    if (имя == \"Вася\") { cout << \"Привет, \" << имя << "
       "\"!\\n\"; }\n"
       "    while(true)\n    {\n        // выход по Ctrl+C\n        break;\n    }\n}\n"},
      {"no final line break stays without one", "int main(){\nreturn 0;}",
       "int main()\n{\n    return 0;\n}"},
      {"a string keeps its inner blanks and tabs", "void f(){\nputs(\"  a\\t  b   \");}\n",
       "void f()\n{\n    puts(\"  a\\t  b   \");\n}\n"},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(BytesEqual(c.expected, Format(c.input, c.style)));
    // Formatting a formatted text changes nothing.
    FormatRequest again;
    // The output goes in again under the same style. If it still changed, each use of the command
    // would mark the text as edited.
    const std::string formatted = Format(c.input, c.style);
    again.text = formatted;
    again.style = c.style;
    EXPECT_FALSE(FormatCode(again).changed);
  }
}

TEST(CodeFormatter, Cp866BytesComeOutAsTheUtf8TextDoes) {
  // The library leaves bytes above 127 alone: the CP866 text gives, byte for byte, the
  // CP866 form of what the UTF-8 text gives.
  const std::string utf8 = kLoopsAndIfs;
  const std::string cp866 = EncodeCp866(utf8);
  // The text holds Cyrillic, so the two encodings must differ. If they did not, the comparison
  // below would compare a text with itself.
  ASSERT_NE(cp866, utf8);
  const std::string fromCp866 = Format(cp866);
  // Formatting and then encoding must equal encoding and then formatting, so the width or value of
  // the letters may not affect the layout.
  EXPECT_TRUE(BytesEqual(EncodeCp866(Format(utf8)), fromCp866));
  EXPECT_NE(fromCp866.find(EncodeCp866("cout<<\"большое\";// комментарий")), std::string::npos);
  // Every CP866 byte above 127 inside a string literal survives.
  std::string all = "void f(){\nputs(\"";
  // Puts the bytes 128 to 254 into one string literal; 255 is left out.
  for (int b = 128; b < 256; ++b) {
    if (b != 0xFF) all.push_back(static_cast<char>(b));
  }
  all += "\");}\n";
  const std::string out = Format(all);
  // Looks for the statement from "puts" up to its semicolon. The last two characters, "}" and the
  // line break, are cut off because the formatter moves the brace to a line of its own.
  EXPECT_NE(out.find(all.substr(all.find("puts"), all.size() - all.find("puts") - 2)),
            std::string::npos);
}

TEST(CodeFormatter, TextThatCannotBeParsedIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"int main(){\n/* не закрыт\nreturn 0;}\n", "Комментарий /* не закрыт (строка 2)"},
      {"int main(){\nputs(\"привет);\n}\n", "не закрыта (строка 2)"},
      {"int main(){\nchar c = 'a;\n}\n", "не закрыт (строка 2)"},
      {"int main(){\nreturn 0;}\n}\n", "Лишняя закрывающая скобка } (строка 3)"},
      {"int main(){\nif(a){\nreturn 0;}\n", "Скобка { не закрыта (строка 1)"},
      {"int main(){\nf(a];\n}\n", "Скобка ( (строка 2) закрыта скобкой ] (строка 2)"},
      {"int main(){\nauto s = R\"x(текст)\";\n}\n", "не закрыта (строка 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Format(c.text);
      // Reached only when nothing was thrown; without it, text accepted by mistake would pass the
      // test.
      ADD_FAILURE() << "formatted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

TEST(CodeFormatter, BracketsThatOnlyLookUnpairedAreFine) {
  // Brackets do not count inside directives, comments, character and string literals, or raw
  // strings. The quotes in 1'000'000 separate digits and must not open a character literal, and an
  // escaped quote must not close one.
  const char* const texts[] = {
      "#define BEGIN {\n#define END }\nint main() BEGIN return 0; END\n",
      "int main(){\nchar c='{';\nconst char* s=\"}}(\";\nreturn 0;}\n",
      "int main(){\n// }\nint n = 1'000'000;\n/* ) */ return 0;}\n",
      "int main(){\nauto s = R\"x(\"})x\";\nreturn 0;}\n",
      "int main(){\nputs(\"a\\\"}\");\nreturn '\\'';}\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(Format(text));
  }
}

// A text with the caret shown as "|".
struct Marked {
  std::string text;
  std::size_t caret;
};
// Splits off the first "|" and returns its byte offset as the caret. The text must contain one:
// without it the offset would be npos, the second part would start again at 0, and the text would
// come out twice.
Marked Unmark(const std::string& marked) {
  const std::size_t at = marked.find('|');
  return {marked.substr(0, at) + marked.substr(at + 1), at};
}

TEST(CodeFormatter, CaretStaysOnItsStatement) {
  // A caret within a statement keeps its place among the characters. In the blanks before a
  // statement it moves to the statement's first character, on an empty line it stays in column 0,
  // and after a brace it follows the brace to its new line.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"int main(){\nint a;\n  if(a){\nf(|a);\n}\n}\n",
       "int main()\n{\n    int a;\n    if(a)\n    {\n        f(|a);\n    }\n}\n"},
      {"int main(){\n|int a;\n}\n", "int main()\n{\n    |int a;\n}\n"},
      {"int main(){\n        |  int a;\n}\n", "int main()\n{\n    |int a;\n}\n"},
      {"int main(){\nint a;|\n}\n", "int main()\n{\n    int a;|\n}\n"},
      {"int main(){\nint a;\n|\nint b;\n}\n", "int main()\n{\n    int a;\n|\n    int b;\n}\n"},
      {"int main(){|\nint a;\n}\n", "int main()\n{|\n    int a;\n}\n"},
      {"|int main(){}\n", "|int main() {}\n"},
      {"int main(){\nreturn 0;}|", "int main()\n{\n    return 0;\n}|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const Marked before = Unmark(c.before);
    const Marked after = Unmark(c.after);
    FormatRequest request;
    request.text = before.text;
    request.caret = before.caret;
    const auto result = FormatCode(request);
    // An ASSERT, since a caret offset can only be compared when both texts are the same.
    ASSERT_TRUE(BytesEqual(after.text, result.text));
    EXPECT_EQ(after.caret, result.caret);
  }
}

TEST(CodeFormatter, OnlyTheChosenLinesChange) {
  const std::string text =
      "int main(){\n"   // 0
      "int a;\n"        // 1
      "      a = 1;\n"  // 2
      "if(a){\n"        // 3
      "a++;\n"          // 4
      "}\n"             // 5
      "   return 0;\n"  // 6
      "}\n";
  const struct {
    // Lines count from 0 here, unlike in the error messages, and both ends are included: 1 to 2
    // covers "int a;" and "a = 1;".
    std::size_t first, last;
    const char* expected;
  } cases[] = {
      // Lines 1-2 are indented; the rest is left exactly as it was.
      {1, 2, "int main(){\n    int a;\n    a = 1;\nif(a){\na++;\n}\n   return 0;\n}\n"},
      // The selection starts on "if(a){" whose brace moves to a line of its own: the
      // moved brace comes along, nothing is lost or doubled.
      {3, 5,
       "int main(){\nint a;\n      a = 1;\n    if(a)\n    {\n        a++;\n    }\n   return "
       "0;\n}\n"},
      // Blank edges and a range past the end are harmless.
      {6, 40, "int main(){\nint a;\n      a = 1;\nif(a){\na++;\n}\n    return 0;\n}\n"},
      // Line 0 alone: its brace gets a line of its own, still within the range.
      {0, 0, "int main()\n{\nint a;\n      a = 1;\nif(a){\na++;\n}\n   return 0;\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    FormatRequest request;
    request.text = text;
    // The new indent still depends on the lines outside the range: "int a;" gets four blanks
    // because it lies inside main, whose own line is left alone.
    request.lines = std::make_pair(c.first, c.last);
    EXPECT_TRUE(BytesEqual(c.expected, FormatCode(request).text));
  }
  // In Java style the brace of the next line joins the chosen "if(a)": the range grows
  // by that line instead of doubling or losing the brace.
  FormatRequest request;
  const std::string allman = "int main()\n{\nif(a)\n{\na++;\n}\nreturn 0;\n}\n";
  request.text = allman;
  request.style = FormatStyle::Java;
  request.lines = std::make_pair(std::size_t{2}, std::size_t{2});
  // Just the if and its brace are joined and indented; "a++;" and the closing brace keep their
  // column 0, as they lie outside even the grown range.
  EXPECT_TRUE(
      BytesEqual("int main()\n{\n    if(a) {\na++;\n}\nreturn 0;\n}\n", FormatCode(request).text));
}

}  // namespace
