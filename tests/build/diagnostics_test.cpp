// Reading compiler message lines (real g++ and ld lines, both wordings) and the result line.
#include "buildtools/diagnostics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using buildtools::Diagnostic;
using buildtools::DiagnosticKind;
using K = DiagnosticKind;

struct Case {
  const char* line;
  K kind;
  // Kept apart from the kind because a fatal error still has kind Error: "fatal error:" and
  // "фатальная ошибка:" rows expect both Error and true.
  bool fatal;
  const char* file;
  // The underscore only keeps this number apart from the input line above.
  int line_;
  int column;
  // What follows the kind word. An undefined reference has no such word, so its whole line is
  // expected here.
  const char* text;
};

TEST(DiagnosticsTest, ReadsKindPlaceAndTextOfRealLines) {
  const Case cases[] = {
      {"semi.cpp:4:5: error: expected ‘,’ or ‘;’ before ‘std’", K::Error, false, "semi.cpp", 4, 5,
       "expected ‘,’ or ‘;’ before ‘std’"},
      {"semi.cpp:4:5: ошибка: expected «,» or «;» before «std»", K::Error, false, "semi.cpp", 4, 5,
       "expected «,» or «;» before «std»"},
      {"assign.cpp:3:11: warning: suggest parentheses around assignment used as truth value "
       "[-Wparentheses]",
       K::Warning, false, "assign.cpp", 3, 11,
       "suggest parentheses around assignment used as truth value [-Wparentheses]"},
      {"assign.cpp:3:11: предупреждение: присваивание, используемое как логическое выражение",
       K::Warning, false, "assign.cpp", 3, 11,
       "присваивание, используемое как логическое выражение"},
      {"brace.cpp:1:12: note: to match this ‘{’", K::Note, false, "brace.cpp", 1, 12,
       "to match this ‘{’"},
      {"brace.cpp:1:12: замечание: to match this «{»", K::Note, false, "brace.cpp", 1, 12,
       "to match this «{»"},
      {"incl.cpp:1:10: fatal error: iostrem: No such file or directory", K::Error, true, "incl.cpp",
       1, 10, "iostrem: No such file or directory"},
      {"incl.cpp:1:10: фатальная ошибка: iostrem: Нет такого файла или каталога", K::Error, true,
       "incl.cpp", 1, 10, "iostrem: Нет такого файла или каталога"},
      // without a column, with blanks, Cyrillic and colons in the name, a Windows path
      {"old.c:7: error: x", K::Error, false, "old.c", 7, 0, "x"},
      {"мои работы/задача 1.cpp:12:3: error: ‘y’ was not declared in this scope", K::Error, false,
       "мои работы/задача 1.cpp", 12, 3, "‘y’ was not declared in this scope"},
      {"a:b.cpp:2:9: warning: w", K::Warning, false, "a:b.cpp", 2, 9, "w"},
      {"C:\\Учёба\\лаб 1.cpp:3:5: error: e", K::Error, false, "C:\\Учёба\\лаб 1.cpp", 3, 5, "e"},
      {"prog.cpp:3:5: error: e\r", K::Error, false, "prog.cpp", 3, 5, "e"},
      // linker and driver: errors without a place
      {"collect2: error: ld returned 1 exit status", K::Error, false, "", 0, 0,
       "ld returned 1 exit status"},
      {"collect2: ошибка: выполнение ld завершилось с кодом возврата 1", K::Error, false, "", 0, 0,
       "выполнение ld завершилось с кодом возврата 1"},
      {"(.text+0x17): undefined reference to `main'", K::Error, false, "", 0, 0,
       "(.text+0x17): undefined reference to `main'"},
      {"(.text+0x17): неопределённая ссылка на «main»", K::Error, false, "", 0, 0,
       "(.text+0x17): неопределённая ссылка на «main»"},
      {"C:/mingw/bin/ld.exe: C:\\tmp\\cc1.o:prog.cpp:(.text+0x1e): undefined reference to `f()'",
       K::Error, false, "", 0, 0,
       "C:/mingw/bin/ld.exe: C:\\tmp\\cc1.o:prog.cpp:(.text+0x1e): undefined reference to `f()'"},
      {"g++: fatal error: no input files", K::Error, true, "", 0, 0, "no input files"},
      {"error: unrecognized option", K::Error, false, "", 0, 0, "unrecognized option"},
      // context lines: no kind
      {"semi.cpp: In function ‘int main()’:", K::None, false, "", 0, 0, ""},
      {"cout.cpp: В функции «int main()»:", K::None, false, "", 0, 0, ""},
      {"In file included from stdcout.cpp:1:", K::None, false, "", 0, 0, ""},
      {"    4 |     std::cout << a;", K::None, false, "", 0, 0, ""},
      {"opcin.cpp:4:17:   required from here", K::None, false, "", 0, 0, ""},
      {"compilation terminated.", K::None, false, "", 0, 0, ""},
      {"", K::None, false, "", 0, 0, ""},
      // a name or a text that holds ": error:" itself: the word after the place wins
      {"my: error: notes.cpp:3:4: warning: w: error: x", K::Warning, false, "my: error: notes.cpp",
       3, 4, "w: error: x"},
      {"./-x.cpp:2:1: error: e", K::Error, false, "./-x.cpp", 2, 1, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Diagnostic d = buildtools::ParseDiagnostic(c.line);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.fatal, c.fatal);
    EXPECT_EQ(d.file, c.file);
    EXPECT_EQ(d.line, c.line_);
    EXPECT_EQ(d.column, c.column);
    // For context lines the text is left unchecked, so the "" in those rows is a filler and not a
    // promise about the parser.
    if (c.kind != K::None) {
      EXPECT_EQ(d.text, c.text);
    }
  }
}

TEST(DiagnosticsTest, ResultLineSaysBuiltOrNot) {
  // The arguments are errors, warnings, seconds and whether the program was built. The time is
  // shown with two decimals and a decimal comma, so 0.844 becomes "0,84".
  EXPECT_EQ(buildtools::ResultLine(0, 2, 0.844, true),
            "Готово: ошибок 0, предупреждений 2 (0,84 с)");
  // The decimals are padded as well: 12.5 becomes "12,50".
  EXPECT_EQ(buildtools::ResultLine(0, 0, 12.5, true),
            "Готово: ошибок 0, предупреждений 0 (12,50 с)");
  // A failed build gets another wording, and the 0.5 seconds passed in don't appear in it.
  EXPECT_EQ(buildtools::ResultLine(1, 0, 0.5, false),
            "Ошибок: 1, предупреждений: 0. Программа не собрана.");
}

// Every line of a real g++ 12 output in the " | " layout and of an older gcc's
// layout (the source line and the caret line right under the message): only the
// messages count, whatever the quoted source holds.
TEST(DiagnosticsTest, QuotedSourceAndCaretLinesAreNeverMessages) {
  const struct {
    const char* name;
    // In the order the compiler prints them, since the reader takes them one after another.
    std::vector<const char*> lines;
    // The expected kind of the line at the same index, so a line added above needs a kind added
    // here.
    std::vector<K> kinds;
  } outputs[] = {
      {"gcc 12",
       {"q.cpp: In function ‘int main()’:",
        "q.cpp:4:3: error: ‘printf’ was not declared in this scope",
        "    4 |   printf(\"a: error: b\");", "      |   ^~~~~~", "  +++ |+#include <cstdio>",
        "    1 | ", "q.cpp:5:8: warning: unused variable ‘k’ [-Wunused-variable]",
        "    5 |    int k; // q.cpp:1:1: error: x", "      |        ^"},
       {K::None, K::Error, K::None, K::None, K::None, K::None, K::Warning, K::None, K::None}},
      {"gcc 8",
       {"q.cpp: In function 'int main()':",
        "q.cpp:4:3: error: 'printf' was not declared in this scope", "   printf(\"a: error: b\");",
        "   ^~~~~~", "q.cpp:4:3: note: suggested alternative: 'int'", "   printf(\"a: error: b\");",
        "   ^~~~~~", "q.cpp:6:1: error: expected '}' at end of input", " }", " ^",
        "q.cpp: At global scope:", "q.cpp:9:1: error: x"},
       {K::None, K::Error, K::None, K::None, K::Note, K::None, K::None, K::Error, K::None, K::None,
        K::None, K::Error}},
      // gcc 4.9 and a message with no column: nothing is taken for a quote
      {"no caret",
       {"q.c:3: error: e", "q.c:4: error: f", "collect2: error: ld returned 1 exit status"},
       {K::Error, K::Error, K::Error}},
      // without the caret, a message follows a message directly
      {"messages in a row",
       {"q.cpp:1:2: error: a", "q.cpp:3:4: error: b",
        "q.cpp: In function 'f':", "q.cpp:5:6: error: c"},
       {K::Error, K::Error, K::None, K::Error}},
  };
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.name);
    // A fresh reader for each output, so nothing kept from one output's lines can affect the next;
    // within an output the same reader sees all the lines in order.
    buildtools::MessageReader reader;
    // An assertion that stops the test, because the loop indexes kinds by the position in lines
    // and would read past the end of a shorter list.
    ASSERT_EQ(output.lines.size(), output.kinds.size());
    for (std::size_t i = 0; i < output.lines.size(); ++i) {
      SCOPED_TRACE(output.lines[i]);
      // In the "gcc 8" output the quoted source line holds "a: error: b" yet must give None, while
      // the note after its caret line must still give Note.
      EXPECT_EQ(reader.Take(output.lines[i]).diagnostic.kind, output.kinds[i]);
    }
  }
}

TEST(DiagnosticsTest, EachPieceOfALineIsDecodedByWhatItHolds) {
  // One reader takes all the lines below, so the quoted source line reaches it right after its
  // message, as in real output.
  buildtools::MessageReader reader;
  // A UTF-8 folder and the CP866 source gcc quotes in its message ("Привет" is
  // \x8F\xE0\xA8\xA2\xA5\xE2, "уже" \xE3\xA6\xA5, which is well-formed UTF-8).
  const auto message =
      reader.Take("мои работы/задача 1.cpp:4:9: error: expected ';' before '\xE3\xA6\xA5'");
  // This text is the whole decoded line, place included; diagnostic.text holds only the message
  // part.
  EXPECT_EQ(message.text, "мои работы/задача 1.cpp:4:9: error: expected ';' before 'уже'");
  // The same line mixes both encodings, so one choice for the whole line would garble either this
  // name or the quoted word.
  EXPECT_EQ(message.diagnostic.file, "мои работы/задача 1.cpp");
  EXPECT_EQ(message.diagnostic.line, 4);
  // Being well-formed UTF-8 can't decide alone: \x8F can't start a UTF-8 character, but
  // \xE3\xA6\xA5 is a valid one, and both must come out as CP866 in a quoted line.
  EXPECT_EQ(reader.Take("    4 |   cout << \"\x8F\xE0\xA8\xA2\xA5\xE2\" \xE3\xA6\xA5").text,
            "    4 |   cout << \"Привет\" уже");
  // The Russian wording of gcc stays as it is.
  EXPECT_EQ(reader.Take("задача.cpp:2:1: ошибка: «x» не описан").diagnostic.text, "«x» не описан");
}

// Two forms are covered: ESC [ up to its final letter, and ESC ] up to either BEL or ESC \. In a
// link the address goes with the codes, while the words between the opening and closing codes
// stay. A code cut off by the line's end is dropped, and so is a lone ESC.
TEST(DiagnosticsTest, TerminalCodesAreRemovedAndTheTextKept) {
  const struct {
    // One literal below is split after \x07 because a hex escape swallows every hex digit that
    // follows: "\x07b" would be the single character 0x7B.
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1B[01m\x1B[Kp.cpp:1:2:\x1B[m\x1B[K \x1B[01;31m\x1B[Kerror: \x1B[m\x1B[Kx",
       "p.cpp:1:2: error: x"},
      {"a\x1B]8;;https://gcc.gnu.org/\x07link\x1B]8;;\x07"
       "b",
       "alinkb"},
      {"a\x1B]8;;url\x1B\\b\x1B]8;;\x1B\\c", "abc"},
      {"cut at the end \x1B[01", "cut at the end "},
      {"lone \x1B", "lone "},
      {"no codes: привет", "no codes: привет"},
  };
  for (const auto& c : cases) EXPECT_EQ(buildtools::StripTerminalCodes(c.in), c.out);
}

}  // namespace
