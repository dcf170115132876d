// Real pupils' layouts: comments after opening braces, raw strings, macros, #if branches and
// last lines of blanks, each formatted with every literal and directive unchanged or refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formatter/code_formatter.h"
#include "formatter/format_error.h"
#include "tests/support/test_support.h"

namespace {

using formatter::FormatCode;
using formatter::FormatError;
using formatter::FormatRequest;
using formatter::FormatResult;
using formatter::FormatStyle;
using testsupport::BytesEqual;

// Feeds small whole programs to FormatCode and checks the text that comes back at the level of
// bytes, so a lost blank inside a literal counts as much as a wrong indent. Rows without a chosen
// range go through Indent, while the tests about chosen lines and the caret build their own
// FormatRequest. The main table also compares the reported ranges, searches the result for the
// lines gathered by KeptLines and formats that result a second time. Programs with something left
// unclosed must end in a FormatError that names a line. The tests share no mutable state, so their
// order does not matter.
struct Layout {
  const char* name;
  const char* input;
  const char* expected;
  FormatStyle style = FormatStyle::Allman;
  // 0-based lines of the result holding #if branches left as they were.
  std::vector<std::pair<std::size_t, std::size_t>> untouched = {};
};

// Sets only the text and the style; with no lines chosen, the whole text is formatted. A
// FormatError passes through to the caller, which the test of refused programs relies on.
FormatResult Indent(const std::string& text, FormatStyle style) {
  FormatRequest request;
  request.text = text;
  request.style = style;
  return FormatCode(request);
}

// The lines of `text` that are preprocessor lines or continue one, and those inside a
// literal that spans lines: what must come out byte for byte.
std::vector<std::string> KeptLines(const std::string& text) {
  std::vector<std::string> kept;
  // Carries over from one line to the next: true when the line before ended in a backslash. In the
  // SWAP macro it keeps four more lines after the #define, the last being the lone brace, which
  // has no backslash and so ends the run.
  bool continued = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break still counts; start then becomes size + 1 and the loop
    // ends.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // For CR LF input the carriage return stays at the end of the line, so a later search for a
    // directive checks its line ending as well.
    const std::size_t first = line.find_first_not_of(" \t");
    // The npos test must come before the index, since a line of blanks has no first character to
    // look at. Blanks before the # stay in the kept line, so an indented #ifdef has to keep its
    // indent.
    if (continued || (first != std::string::npos && line[first] == '#')) kept.push_back(line);
    // back() may not be called on an empty string, hence the empty test first.
    continued = !line.empty() && line.back() == '\\';
    start = end + 1;
  }
  return kept;
}

// Each row is one program with its exact result. Allman rows move a brace past the comment that
// follows it onto a line of its own; the K&R row does so only for the function and keeps the
// braces of for, if, else and do on the line of their head, joining "}" and "else".
TEST(PupilLayouts, FormattedWithEveryLiteralAndDirectiveUnchanged) {
  const Layout layouts[] = {
      {"\"{ //\" after struct, function, for, if, else and while heads",
       "#include <iostream>\n"
       "using namespace std;\n"
       "\n"
       "struct Point { // точка на плоскости\n"
       "int x, y;\n"
       "};\n"
       "\n"
       "int sum(int n) { // сумма от 1 до n\n"
       "int s = 0;\n"
       "for (int i = 1; i <= n; i++) { // по всем числам\n"
       "s += i;\n"
       "}\n"
       "return s;\n"
       "}\n"
       "\n"
       "int main() {\n"
       "int n;\n"
       "cin >> n;\n"
       "if (n < 100) { // маленькое число\n"
       "cout << \"мало\" << endl;\n"
       "} else { // большое\n"
       "cout << \"много\" << endl;\n"
       "}\n"
       "while (n > 0) { // по цифрам\n"
       "n /= 10;\n"
       "}\n"
       "return 0;\n"
       "}\n",
       "#include <iostream>\n"
       "using namespace std;\n"
       "\n"
       "struct Point   // точка на плоскости\n"
       "{\n"
       "    int x, y;\n"
       "};\n"
       "\n"
       "int sum(int n)   // сумма от 1 до n\n"
       "{\n"
       "    int s = 0;\n"
       "    for (int i = 1; i <= n; i++)   // по всем числам\n"
       "    {\n"
       "        s += i;\n"
       "    }\n"
       "    return s;\n"
       "}\n"
       "\n"
       "int main()\n"
       "{\n"
       "    int n;\n"
       "    cin >> n;\n"
       "    if (n < 100)   // маленькое число\n"
       "    {\n"
       "        cout << \"мало\" << endl;\n"
       "    }\n"
       "    else     // большое\n"
       "    {\n"
       "        cout << \"много\" << endl;\n"
       "    }\n"
       "    while (n > 0)   // по цифрам\n"
       "    {\n"
       "        n /= 10;\n"
       "    }\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman},
      {"\"{ /* */\" after function, for, if, else and do heads",
       "int main() { /* начало */\n"
       "int a[5] = {1, 2, 3, 4, 5};\n"
       "for (int i = 0; i < 5; i++) { /* печать */\n"
       "printf(\"%d \", a[i]);\n"
       "}\n"
       "if (a[0] > 0) { /* да */\n"
       "puts(\"плюс\");\n"
       "}\n"
       "else { /* нет */\n"
       "puts(\"минус\");\n"
       "}\n"
       "do { /* хотя бы раз */\n"
       "a[0]--;\n"
       "} while (a[0] > 0);\n"
       "return 0;\n"
       "}\n",
       "int main()   /* начало */\n"
       "{\n"
       "    int a[5] = {1, 2, 3, 4, 5};\n"
       "    for (int i = 0; i < 5; i++) { /* печать */\n"
       "        printf(\"%d \", a[i]);\n"
       "    }\n"
       "    if (a[0] > 0) { /* да */\n"
       "        puts(\"плюс\");\n"
       "    } else { /* нет */\n"
       "        puts(\"минус\");\n"
       "    }\n"
       "    do { /* хотя бы раз */\n"
       "        a[0]--;\n"
       "    } while (a[0] > 0);\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::KandR},
      {"a raw string with blanks at its line ends, closed at a line's start",
       "#include <iostream>\n"
       "int main() {\n"
       "std::cout << R\"(\n"
       "+-----+   \n"
       "| Привет |   \n"
       "+-----+\n"
       ")\";\n"
       "      int x = 0;\n"
       "  if (x == 0) {\n"
       "std::cout << R\"x(одна строка  )x\" << '\\n';\n"
       "}\n"
       "return 0;\n"
       "}\n",
       "#include <iostream>\n"
       "int main()\n"
       "{\n"
       "    std::cout << R\"(\n"
       "+-----+   \n"
       "| Привет |   \n"
       "+-----+\n"
       ")\";\n"
       "    int x = 0;\n"
       "    if (x == 0)\n"
       "    {\n"
       "        std::cout << R\"x(одна строка  )x\" << '\\n';\n"
       "    }\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman},
      {"a last line of blanks",
       "int main()\n"
       "{\n"
       "return 0;\n"
       "}\n"
       "    \t",
       "int main()\n"
       "{\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman},
      {"a last line of blanks after CR LF",
       "int main()\r\n"
       "{\r\n"
       "return 0;\r\n"
       "}\r\n"
       "   ",
       "int main()\r\n"
       "{\r\n"
       "    return 0;\r\n"
       "}\r\n",
       FormatStyle::Allman},
      {"macros continued with backslashes, indented #ifdef lines",
       "#include <cstdio>\n"
       "#define SWAP(a, b) { \\\n"
       "    int t = a; \\\n"
       "    a = b;     \\\n"
       "    b = t;     \\\n"
       "}\n"
       "#define FOR(i, n) \\\n"
       "  for (int i = 0; i < (n); i++)\n"
       "int main() {\n"
       "int x = 1, y = 2;\n"
       "  #ifdef DEBUG\n"
       "    printf(\"%d %d\\n\", x, y);\n"
       "  #endif\n"
       "SWAP(x, y);\n"
       "FOR(i, 3) {\n"
       "printf(\"%d\\n\", i);\n"
       "}\n"
       "return 0;\n"
       "}\n",
       "#include <cstdio>\n"
       "#define SWAP(a, b) { \\\n"
       "    int t = a; \\\n"
       "    a = b;     \\\n"
       "    b = t;     \\\n"
       "}\n"
       "#define FOR(i, n) \\\n"
       "  for (int i = 0; i < (n); i++)\n"
       "int main()\n"
       "{\n"
       "    int x = 1, y = 2;\n"
       "  #ifdef DEBUG\n"
       "    printf(\"%d %d\\n\", x, y);\n"
       "  #endif\n"
       "    SWAP(x, y);\n"
       "    FOR(i, 3)\n"
       "    {\n"
       "        printf(\"%d\\n\", i);\n"
       "    }\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman},
      {"#if 0 with an unclosed loop and an apostrophe, #else with the real one",
       "#include <cstdio>\n"
       "int main() {\n"
       "#if 0\n"
       "черновик: don't use\n"
       "for (;;) {\n"
       "#else\n"
       "for (int i = 0; i < 10; i++) {\n"
       "#endif\n"
       "printf(\"%d\\n\", i);\n"
       "}\n"
       "return 0;\n"
       "}\n",
       "#include <cstdio>\n"
       "int main()\n"
       "{\n"
       "#if 0\n"
       "черновик: don't use\n"
       "for (;;) {\n"
       "#else\n"
       "    for (int i = 0; i < 10; i++)\n"
       "    {\n"
       "#endif\n"
       "        printf(\"%d\\n\", i);\n"
       "    }\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman,
       {{4, 5}}},
      {"#ifdef with two heads of main",
       "#include <cstdio>\n"
       "#ifdef ONLINE_JUDGE\n"
       "int main() {\n"
       "#else\n"
       "int main(int argc, char* argv[]) {\n"
       "#endif\n"
       "int n;\n"
       "scanf(\"%d\", &n);\n"
       "printf(\"%d\\n\", n * 2);\n"
       "return 0;\n"
       "}\n",
       "#include <cstdio>\n"
       "#ifdef ONLINE_JUDGE\n"
       "int main()\n"
       "{\n"
       "#else\n"
       "int main(int argc, char* argv[]) {\n"
       "#endif\n"
       "    int n;\n"
       "    scanf(\"%d\", &n);\n"
       "    printf(\"%d\\n\", n * 2);\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman,
       {{5, 5}}},
      {"a string continued on the next line",
       "int main() {\n"
       "const char* s = \"первая часть \\\n"
       "   вторая часть\";\n"
       "puts(s);\n"
       "return 0;\n"
       "}\n",
       "int main()\n"
       "{\n"
       "    const char* s = \"первая часть \\\n"
       "   вторая часть\";\n"
       "    puts(s);\n"
       "    return 0;\n"
       "}\n",
       FormatStyle::Allman},
      {"CR LF lines, #if 0 with an #ifdef inside",
       "int main(){\r\n"
       "#if 0\r\n"
       "for(;;){\r\n"
       "#ifdef X\r\n"
       "x;\r\n"
       "#endif\r\n"
       "#else\r\n"
       "for(int i=0;i<3;i++){\r\n"
       "#endif\r\n"
       "puts(\"a\");\r\n"
       "}\r\n"
       "}\r\n",
       "int main()\r\n"
       "{\r\n"
       "#if 0\r\n"
       "for(;;){\r\n"
       "#ifdef X\r\n"
       "x;\r\n"
       "#endif\r\n"
       "#else\r\n"
       "    for(int i=0; i<3; i++)\r\n"
       "    {\r\n"
       "#endif\r\n"
       "        puts(\"a\");\r\n"
       "    }\r\n"
       "}\r\n",
       FormatStyle::Allman,
       {{3, 6}}},
  };
  for (const Layout& c : layouts) {
    SCOPED_TRACE(c.name);
    const FormatResult result = Indent(c.input, c.style);
    EXPECT_TRUE(BytesEqual(c.expected, result.text));
    // Rows that give no ranges expect an empty list, so a branch wrongly reported as left alone
    // fails here too.
    EXPECT_EQ(result.untouched, c.untouched);
    // The byte comparison above already covers these lines; this loop adds a message naming the
    // very line that was lost.
    for (const std::string& line : KeptLines(c.input)) {
      EXPECT_NE(result.text.find(line), std::string::npos) << "lost: " << line;
    }
    // A second pass must find nothing to do. This would fail if the gap before a moved comment
    // grew each time, or if a branch left alone the first time were indented the second.
    EXPECT_FALSE(Indent(result.text, c.style).changed) << "formatting again changes nothing";
  }
}

TEST(PupilLayouts, RawStringBlanksSurviveAndTheLinesAfterItAreIndented) {
  // The two faults at once: blanks at the ends of the raw string's lines stripped, and no
  // line after a raw string closed at a line's start indented.
  const std::string text =
      "void card() {\n"
      "std::cout << R\"(\n"
      "Имя:      \n"
      "Класс:\t\n"
      ")\" << '\\n';\n"
      "if (true) {\n"
      "puts(\"ok\");\n"
      "}\n"
      "}\n";
  const std::string out = Indent(text, FormatStyle::Java).text;
  // The searched piece runs from the opening of the raw string to the end of its statement, so it
  // also proves that the closing line still starts at column 0. Indenting that line would put
  // extra blanks into the string's value.
  EXPECT_NE(out.find("R\"(\nИмя:      \nКласс:\t\n)\" << '\\n';\n"), std::string::npos) << out;
  // Four blanks before "if" and eight before "puts" show that the nesting depth is still right
  // after the literal.
  EXPECT_NE(out.find("\n    if (true) {\n        puts(\"ok\");\n    }\n}\n"), std::string::npos)
      << out;
}

// Allman is used throughout, yet a body written on one line stays on one line and only gains a
// blank before its brace.
TEST(PupilLayouts, TheFinalLineBreakIsKept) {
  // Line breaks are neither added nor dropped: three at the end stay three, and a text without one
  // gets none. Blanks on an empty line or after a comment go, as does a last line made only of
  // blanks. Blanks after a #define stay, because directives are kept byte for byte.
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"int main(){return 0;}\n", "int main() {return 0;}\n"},
      {"int main(){return 0;}", "int main() {return 0;}"},
      {"int main(){return 0;}\n\n  \n", "int main() {return 0;}\n\n\n"},
      {"int main(){return 0;} // конец   \n  ", "int main() {return 0;} // конец\n"},
      {"#include <cstdio>\n#define ONE 1  ", "#include <cstdio>\n#define ONE 1  "},
      {"   \n", "\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_TRUE(BytesEqual(c.expected, Indent(c.input, FormatStyle::Allman).text));
  }
}

TEST(PupilLayouts, BrokenProgramsAreRefusedNamingTheLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      // A forgotten closing brace after a comment on the loop's line.
      {"int main() {\nint s = 0;\nfor (int i = 0; i < 5; i++) { // сумма\ns += i;\nreturn 0;\n}\n",
       "Скобка { не закрыта (строка 1)"},
      // The live branch of an #if 0 ... #else has the mistake; the dead one is not read.
      {"int main() {\n#if 0\nputs(\"старое);\n#else\nputs(\"новое);\n#endif\n}\n",
       "не закрыта (строка 5)"},
      {"#ifdef LOCAL\nint main() {\n#else\nint main(int n, char** a) {\n#endif\nreturn 0;\n",
       "Скобка { не закрыта (строка 2)"},
      {"int main() {\nconst char* s = R\"(без конца\n;\n}\n", "не закрыта (строка 2)"},
      {"int main() {\n/* закомментировано\nreturn 0;\n}\n", "Комментарий /* не закрыт (строка 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A try block rather than EXPECT_THROW, because the message itself has to be read.
    try {
      Indent(c.text, FormatStyle::Allman);
      // Reached only when the formatter returned a result instead of refusing.
      ADD_FAILURE() << "formatted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

TEST(PupilLayouts, ChosenLinesInsideARawStringTakeTheWholeStatement) {
  const std::string text =
      "int main() {\n"                  // 0
      "  int a = 1;\n"                  // 1
      "      auto s = R\"(строка   \n"  // 2
      "  вторая  )\";\n"                // 3
      "  int b = 2;\n"                  // 4
      "}\n";
  FormatRequest request;
  request.text = text;
  request.lines = std::make_pair(std::size_t{3}, std::size_t{3});
  const FormatResult result = FormatCode(request);
  EXPECT_TRUE(BytesEqual(
      "int main() {\n  int a = 1;\n    auto s = R\"(строка   \n  вторая  )\";\n  int b = 2;\n}\n",
      result.text));
}

TEST(PupilLayouts, AChosenLineWithABraceBeforeItsCommentTakesTheMovedBrace) {
  const std::string text =
      "int main() {\n"                 // 0
      "int n = 5;\n"                   // 1
      "if (n < 100) { // маленькое\n"  // 2
      "n++;\n"                         // 3
      "}\n"                            // 4
      "return 0;\n"                    // 5
      "}\n";
  FormatRequest request;
  request.text = text;
  request.lines = std::make_pair(std::size_t{2}, std::size_t{4});
  // The caret inside the comment stays inside it, after the same letters.
  request.caret = text.find("маленькое") + std::string("мален").size();
  const FormatResult result = FormatCode(request);
  EXPECT_TRUE(BytesEqual(
      "int main() {\nint n = 5;\n    if (n < 100)   // маленькое\n    {\n        n++;\n    }\n"
      "return 0;\n}\n",
      result.text));
  // The offset is in bytes and is looked up again in the result because the comment has moved. The
  // line gains four blanks of indent and the brace is replaced by one blank, so the caret must
  // move on by 4.
  EXPECT_EQ(result.caret, result.text.find("маленькое") + std::string("мален").size());
}

// Calls ResultStatus on results filled in by hand, so the wording is checked without running the
// formatter.
TEST(PupilLayouts, StatusSaysWhatHappened) {
  FormatResult result;
  result.changed = true;
  EXPECT_EQ(formatter::ResultStatus(result), "Код выровнен.");
  result.changed = false;
  EXPECT_EQ(formatter::ResultStatus(result), "Код уже выровнен.");
  result.changed = true;
  // The ranges are 0-based, while the message counts from 1: {3, 4} is shown as 4–5, and {9, 9} as
  // the single number 10.
  result.untouched = {{3, 4}, {9, 9}};
  EXPECT_EQ(formatter::ResultStatus(result),
            "Код выровнен; ветви #if … #endif оставлены как были: строки 4–5, 10.");
}

}  // namespace
