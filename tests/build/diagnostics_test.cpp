// Reading compiler message lines (real g++ and ld lines, both wordings) and the result line.
#include "buildtools/diagnostics.h"

#include <gtest/gtest.h>

namespace {

using buildtools::Diagnostic;
using buildtools::DiagnosticKind;
using K = DiagnosticKind;

struct Case {
  const char* line;
  K kind;
  bool fatal;
  const char* file;
  int line_;
  int column;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Diagnostic d = buildtools::ParseDiagnostic(c.line);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.fatal, c.fatal);
    EXPECT_EQ(d.file, c.file);
    EXPECT_EQ(d.line, c.line_);
    EXPECT_EQ(d.column, c.column);
    if (c.kind != K::None) {
      EXPECT_EQ(d.text, c.text);
    }
  }
}

TEST(DiagnosticsTest, ResultLineSaysBuiltOrNot) {
  EXPECT_EQ(buildtools::ResultLine(0, 2, 0.844, true),
            "Готово: ошибок 0, предупреждений 2 (0,84 с)");
  EXPECT_EQ(buildtools::ResultLine(0, 0, 12.5, true),
            "Готово: ошибок 0, предупреждений 0 (12,50 с)");
  EXPECT_EQ(buildtools::ResultLine(1, 0, 0.5, false),
            "Ошибок: 1, предупреждений: 0. Программа не собрана.");
}

}  // namespace
