// The hint table against the real g++: small broken programs, compiled in English and Russian
// wording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "buildtools/compiler_hints.h"
#include "buildtools/diagnostics.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;  // .c is compiled with gcc, else g++, both with the editor's warnings
  const char* text;
  const char* hint;     // the start of the hint expected under one of its messages
  int line;             // the line that message points at, which the hint speaks of
  bool builds = false;  // only warnings: the program is built
  // Starts of other hints the program may rightly get; any other hint is wrong.
  std::vector<const char*> others = {};
};

// Sources are CP866, as the editor writes them ("\xA0" is the Cyrillic а).
const Program kPrograms[] = {
    // A declaration without ';': gcc marks the next word, the ';' is missing on the line before.
    // After it gcc takes the variable for unused, which it is until the ';' is there.
    {"semi.cpp",
     "int main() {\n  int a = 1\n  return a;\n}\n",
     "Не хватает точки с запятой «;» перед",
     3,
     false,
     {"Переменная объявлена, но нигде"}},
    {"semi2.cpp",
     "#include <iostream>\nint main() {\n  int a = 5\n  std::cout << a;\n}\n",
     "Не хватает точки с запятой «;» перед",
     4,
     false,
     {"Переменная объявлена, но нигде"}},
    // A statement without ';': gcc marks the end of that very line.
    {"semi3.cpp", "#include <iostream>\nint main() {\n  int a;\n  a = 2\n  std::cout << a;\n}\n",
     "Не хватает точки с запятой «;»: поставьте её там, где отметка", 4},
    {"struct.cpp", "struct P { int x; }\nint main() { return 0; }\n",
     "После «}» в конце описания структуры", 1},
    {"class.cpp", "class P { int x; }\nint main() { return 0; }\n",
     "После «}» в конце описания класса", 1},
    {"brace.cpp", "int main() {\n  if (1) {\n    return 0;\n}\n", "Не хватает закрывающей", 4},
    {"extra.cpp", "int main() {\n  return 0;\n}\n}\n", "Лишняя закрывающая", 4},
    {"cout.cpp", "int main() {\n  cout << 1;\n}\n", "cout объявлен в <iostream>", 2},
    {"cin.cpp", "int main() {\n  int x;\n  cin >> x;\n}\n", "cin объявлен в <iostream>", 3},
    {"endl.cpp", "#include <cstdio>\nint main() {\n  endl;\n}\n", "endl объявлен в <iostream>", 3},
    {"stdcout.cpp", "#include <iostream>\nint main() {\n  cout << 1;\n}\n", "Напишите std::cout",
     3},
    {"string.cpp", "string s;\nint main() { return 0; }\n", "Для string нужны", 1},
    {"printf.cpp", "int main() {\n  printf(\"x\");\n}\n", "printf объявлена в <cstdio>", 2},
    {"sqrt.cpp", "int main() {\n  double x = sqrt(2.0);\n  return x;\n}\n", "Математические", 2},
    {"typo.cpp", "int main() {\n  int summa = 0;\n  sum = 3;\n  return summa;\n}\n",
     "Имя не объявлено — возможно, опечатка", 3},
    {"undeclared.cpp", "int main() {\n  return xyz;\n}\n", "Имя не объявлено: проверьте", 2},
    {"undeclared.c", "int main(void) {\n  return xyz;\n}\n", "Имя не объявлено: проверьте", 2},
    {"stray.cpp", "int main() {\n  int \xA0 = 1;\n  return 0;\n}\n", "Вне кавычек стоит лишний", 2},
    {"quote.cpp",
     "int main() {\n  const char* s = \"abc;\n}\n",
     "Строка не закрыта",
     2,
     false,
     {"Здесь пропущено значение", "Переменная объявлена, но нигде"}},
    {"include.cpp", "#include <iostrem>\nint main() {}\n", "Подключаемый файл не найден", 1},
    {"lvalue.cpp", "int main() {\n  int a = 1, b = 2;\n  if (a + b = 3) return 1;\n}\n",
     "Слева от «=»", 3},
    // The warning about the empty if names the cause itself.
    {"else.cpp",
     "int main() {\n  int a = 1;\n  if (a > 0);\n  { a = 2; }\n  else a = 3;\n}\n",
     "Перед else нет своего if",
     5,
     false,
     {"Сразу после if (...) стоит «;»"}},
    {"break.cpp", "int main() {\n  break;\n}\n", "break можно писать", 2},
    {"voidret.cpp", "void f() { return 1; }\nint main() { f(); }\n", "Функция объявлена как void",
     1},
    {"few.cpp", "int f(int a, int b) { return a + b; }\nint main() { return f(1); }\n",
     "Функции передано меньше", 2},
    {"many.cpp", "int f(int a) { return a; }\nint main() { return f(1, 2); }\n",
     "Функции передано больше", 2},
    {"mainvoid.cpp", "void main() { }\n", "Главная функция пишется так", 1},
    {"redecl.cpp", "int main() {\n  int a = 1;\n  int a = 2;\n  return a;\n}\n",
     "Это имя уже объявлено", 3},
    {"cinarrow.cpp", "#include <iostream>\nint main() {\n  int a;\n  std::cin << a;\n}\n",
     "Для ввода стрелки", 4},
    // The linker's messages have no line.
    {"nomain.cpp", "int f() { return 0; }\n", "Нет функции main", 0},
    {"noimpl.cpp", "int f();\nint main() { return f(); }\n", "Функция объявлена и вызвана", 0},
    // Warnings, which the editor asks for.
    {"assign.cpp", "int main() {\n  int a = 1;\n  if (a = 2) return 1;\n  return 0;\n}\n",
     "В условии стоит «=»", 3, true},
    {"return.cpp", "int f(int x) { if (x) return 1; }\nint main() { return f(0); }\n",
     "Функция должна вернуть значение", 1, true},
    {"noreturn.cpp", "int f(int x) {\n  x = x + 1;\n}\nint main() { return f(1); }\n",
     "В функции нет ни одного return", 3, true},
    {"noreturn.c", "int f(int x) {\n  x = x + 1;\n}\nint main(void) { return f(1); }\n",
     "Функция должна вернуть значение", 3, true},
    {"unused.cpp", "int main() {\n  int k;\n  return 0;\n}\n", "Переменная объявлена, но нигде", 2,
     true},
    {"sign.cpp",
     "#include <vector>\nint main() {\n  std::vector<int> v(3);\n"
     "  for (int i = 0; i < v.size(); i++) v[i] = i;\n  return 0;\n}\n",
     "Сравниваются число со знаком", 4, true},
    {"sign.c",
     "int main(void) {\n  unsigned n = 3;\n  int i = -1;\n  if (i < n) return 1;\n  return 0;\n}\n",
     "Сравниваются число со знаком", 4, true},
    {"uninit.cpp",
     "#include <iostream>\nint main() {\n  int s;\n  s = s + 1;\n  std::cout << s;\n}\n",
     "Переменная используется, а значение", 4, true},
    {"empty.cpp", "int main() {\n  int a = 1;\n  if (a > 0);\n  return a;\n}\n",
     "Сразу после if (...) стоит «;»", 3, true},
    {"noeffect.cpp", "int main() {\n  int a = 1;\n  a == 2;\n  return a;\n}\n",
     "Эта команда ничего не делает", 3, true},
    {"scanf.c",
     "#include <stdio.h>\nint main(void) {\n  int x;\n  scanf(\"%d\", x);\n  return x;\n}\n",
     "В scanf перед именем переменной",
     4,
     true,
     {"Переменная используется, а значение"}},
};

bool Available(const std::string& command) { return std::system(command.c_str()) == 0; }

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Compiles every program under `locale` as the editor does (warnings on) and
// checks that its hint appears under a message about the line it speaks of,
// and that no other hint appears.
void ExpectHints(const std::string& locale) {
  testsupport::TempDir dir("velmor-hints");
  const auto table = buildtools::HintTable::Parse(buildtools::BuiltInHintText());
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(std::string(p.name) + " in " + locale);
    const fs::path source = dir.path() / p.name;
    testsupport::WriteBytes(source, p.text);
    const bool c = source.extension() == ".c";
    const std::string command = "cd '" + dir.path().string() + "' && LANGUAGE= LC_ALL=" + locale +
                                (c ? " gcc" : " g++") + " -Wall -Wextra " + p.name +
                                " -o prog >out.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status == 0, p.builds);
    const std::string output = testsupport::ReadBytes(dir.path() / "out.txt");
    bool found = false;
    buildtools::MessageReader reader;
    std::size_t start = 0;
    while (start < output.size()) {
      std::size_t end = output.find('\n', start);
      if (end == std::string::npos) end = output.size();
      const auto d = reader.Take(output.substr(start, end - start)).diagnostic;
      start = end + 1;
      if (d.kind != buildtools::DiagnosticKind::Error &&
          d.kind != buildtools::DiagnosticKind::Warning)
        continue;
      if (d.line == 0 && !buildtools::IsLinkerError(d.text)) continue;  // as the build shows them
      const auto hint = table.Find(d.text);
      if (!hint) continue;
      if (StartsWith(*hint, p.hint) && d.line == p.line) {
        found = true;
        continue;
      }
      bool allowed = StartsWith(*hint, p.hint);
      for (const char* other : p.others) allowed = allowed || StartsWith(*hint, other);
      EXPECT_TRUE(allowed) << "a wrong hint \"" << *hint << "\" under " << d.text << "\n" << output;
    }
    EXPECT_TRUE(found) << output;
  }
}

TEST(CompilerHintsTest, EveryFrequentMistakeGetsItsHintInEnglish) {
  if (!Available("g++ --version >/dev/null 2>&1")) GTEST_SKIP() << "no g++";
  ExpectHints("C.UTF-8");
}

TEST(CompilerHintsTest, EveryFrequentMistakeGetsItsHintInRussian) {
  if (!Available("g++ --version >/dev/null 2>&1")) GTEST_SKIP() << "no g++";
  // gcc speaks Russian only with its message catalogue (gcc-12-locales) and the locale.
  if (!Available("locale -a 2>/dev/null | grep -qi '^ru_RU.utf8$'") ||
      !Available("ls /usr/share/locale/ru/LC_MESSAGES/gcc*.mo >/dev/null 2>&1")) {
    GTEST_SKIP() << "no Russian gcc messages here";
  }
  ExpectHints("ru_RU.UTF-8");
}

TEST(CompilerHintsTest, TableReadsRulesInOrderAndSkipsCommentsAndBrokenLines) {
  const auto table = buildtools::HintTable::Parse(
      "\xEF\xBB\xBF# comment\n"
      "\n"
      "no tab here\n"
      "'cout' was not declared\tfirst\r\n"
      "'*' was not declared\tsecond\n"
      "«*» не описан\tthird\n");
  EXPECT_EQ(table.Rules().size(), 3u);
  EXPECT_EQ(table.Find("‘cout’ was not declared in this scope"), "first");
  EXPECT_EQ(table.Find("'x' was not declared in this scope"), "second");
  EXPECT_EQ(table.Find("«y» не описан (первое использование в этой функции)"), "third");
  EXPECT_EQ(table.Find("something else"), std::nullopt);
  EXPECT_GE(buildtools::HintTable::Parse(buildtools::BuiltInHintText()).Rules().size(), 40u);
}

TEST(CompilerHintsTest, AFileBesideTheProgramReplacesTheBuiltInTable) {
  testsupport::TempDir dir("velmor-hint-file");
  const std::string programDir = dir.path().string() + "/";
  const std::size_t builtIn =
      buildtools::HintTable::Parse(buildtools::BuiltInHintText()).Rules().size();
  std::string notice = "stale";
  EXPECT_EQ(buildtools::LoadHintTable(programDir, &notice).Rules().size(), builtIn);
  EXPECT_EQ(notice, "");  // no file: nothing to say

  const struct {
    const char* bytes;
    const char* message;  // matched by the file's one rule
    const char* hint;
  } files[] = {
      {"my pattern\tmy hint\n", "with my pattern inside", "my hint"},
      // UTF-8 with a byte-order mark
      {"\xEF\xBB\xBFмой образец\tмоя подсказка\r\n", "вот мой образец", "моя подсказка"},
      // Windows-1251, as a Russian Windows editor saves "ANSI" text
      {"\xEC\xEE\xE9 \xEE\xE1\xF0\xE0\xE7\xE5\xF6\t\xEF\xEE\xE4\xF1\xEA\xE0\xE7\xEA\xE0 "
       "\xB8\r\n",
       "вот мой образец", "подсказка ё"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.bytes);
    testsupport::WriteBytes(dir.path() / "compiler_hints.txt", f.bytes);
    const auto own = buildtools::LoadHintTable(programDir, &notice);
    EXPECT_EQ(own.Rules().size(), 1u);
    EXPECT_EQ(own.Find(f.message), f.hint);
    EXPECT_EQ(notice, "");
  }
}

TEST(CompilerHintsTest, AFileWithoutRulesLeavesTheBuiltInTableAndSaysSo) {
  testsupport::TempDir dir("velmor-hint-empty");
  const std::string programDir = dir.path().string() + "/";
  const std::size_t builtIn =
      buildtools::HintTable::Parse(buildtools::BuiltInHintText()).Rules().size();
  for (const char* bytes : {"", "\xEF\xBB\xBF", "# only a comment\n\n", "no tab here\n"}) {
    SCOPED_TRACE(bytes);
    testsupport::WriteBytes(dir.path() / "compiler_hints.txt", bytes);
    std::string notice;
    EXPECT_EQ(buildtools::LoadHintTable(programDir, &notice).Rules().size(), builtIn);
    EXPECT_EQ(notice, "Файл подсказок «" + programDir +
                          "compiler_hints.txt» не использован (в нём нет ни одного правила): "
                          "действуют встроенные подсказки.");
  }
}

}  // namespace
