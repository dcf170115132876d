// The hint table against the real g++: small broken programs, compiled in English and Russian
// wording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "buildtools/compiler_hints.h"
#include "buildtools/diagnostics.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;  // .c is compiled as the editor does with gcc -w, else g++
  const char* text;
  const char* hint;  // the start of the hint expected under one of its messages
  // Warnings that g++ gives only when asked (a teacher may add -Wall); such a program still builds.
  bool onlyWithWall = false;
};

// Sources are CP866, as the editor writes them ("\xA0" is the Cyrillic а).
const Program kPrograms[] = {
    {"semi.cpp", "int main() {\n  int a = 1\n  return a;\n}\n", "Скорее всего, в конце"},
    {"semi2.cpp", "#include <iostream>\nint main() {\n  int a = 5\n  std::cout << a;\n}\n",
     "Скорее всего, в конце"},
    {"brace.cpp", "int main() {\n  if (1) {\n    return 0;\n}\n", "Не хватает закрывающей"},
    {"extra.cpp", "int main() {\n  return 0;\n}\n}\n", "Лишняя закрывающая"},
    {"cout.cpp", "int main() {\n  cout << 1;\n}\n", "cout объявлен в <iostream>"},
    {"cin.cpp", "int main() {\n  int x;\n  cin >> x;\n}\n", "cin объявлен в <iostream>"},
    {"endl.cpp", "#include <cstdio>\nint main() {\n  endl;\n}\n", "endl объявлен в <iostream>"},
    {"stdcout.cpp", "#include <iostream>\nint main() {\n  cout << 1;\n}\n", "Напишите std::cout"},
    {"string.cpp", "string s;\nint main() { return 0; }\n", "Для string нужны"},
    {"printf.cpp", "int main() {\n  printf(\"x\");\n}\n", "printf объявлена в <cstdio>"},
    {"sqrt.cpp", "int main() {\n  double x = sqrt(2.0);\n  return x;\n}\n", "Математические"},
    {"typo.cpp", "int main() {\n  int summa = 0;\n  sum = 3;\n  return summa;\n}\n",
     "Имя не объявлено — возможно, опечатка"},
    {"undeclared.cpp", "int main() {\n  return xyz;\n}\n", "Имя не объявлено: проверьте"},
    {"undeclared.c", "int main(void) {\n  return xyz;\n}\n", "Имя не объявлено: проверьте"},
    {"stray.cpp", "int main() {\n  int \xA0 = 1;\n  return 0;\n}\n", "Вне кавычек стоит лишний"},
    {"quote.cpp", "int main() {\n  const char* s = \"abc;\n}\n", "Строка не закрыта"},
    {"include.cpp", "#include <iostrem>\nint main() {}\n", "Подключаемый файл не найден"},
    {"assign.cpp", "int main() {\n  int a = 1;\n  if (a = 2) return 1;\n  return 0;\n}\n",
     "В условии стоит «=»", true},
    {"lvalue.cpp", "int main() {\n  int a = 1, b = 2;\n  if (a + b = 3) return 1;\n}\n",
     "Слева от «=»"},
    {"else.cpp", "int main() {\n  int a = 1;\n  if (a > 0);\n  { a = 2; }\n  else a = 3;\n}\n",
     "Перед else нет своего if"},
    {"break.cpp", "int main() {\n  break;\n}\n", "break можно писать"},
    {"return.cpp", "int f(int x) { if (x) return 1; }\nint main() { return f(0); }\n",
     "Функция должна вернуть значение", true},
    {"voidret.cpp", "void f() { return 1; }\nint main() { f(); }\n", "Функция объявлена как void"},
    {"few.cpp", "int f(int a, int b) { return a + b; }\nint main() { return f(1); }\n",
     "Функции передано меньше"},
    {"many.cpp", "int f(int a) { return a; }\nint main() { return f(1, 2); }\n",
     "Функции передано больше"},
    {"mainvoid.cpp", "void main() { }\n", "Главная функция пишется так"},
    {"redecl.cpp", "int main() {\n  int a = 1;\n  int a = 2;\n  return a;\n}\n",
     "Это имя уже объявлено"},
    {"cinarrow.cpp", "#include <iostream>\nint main() {\n  int a;\n  std::cin << a;\n}\n",
     "Для ввода стрелки"},
    {"nomain.cpp", "int f() { return 0; }\n", "Нет функции main"},
    {"noimpl.cpp", "int f();\nint main() { return f(); }\n", "Функция объявлена и вызвана"},
};

bool Available(const std::string& command) { return std::system(command.c_str()) == 0; }

// Compiles every program under `locale` and checks that its hint appears.
void ExpectHints(const std::string& locale) {
  testsupport::TempDir dir("velmor-hints");
  const auto table = buildtools::HintTable::Parse(buildtools::BuiltInHintText());
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(std::string(p.name) + " in " + locale);
    const fs::path source = dir.path() / p.name;
    testsupport::WriteBytes(source, p.text);
    const bool c = source.extension() == ".c";
    const fs::path out = dir.path() / "out.txt";
    const std::string command = "cd '" + dir.path().string() + "' && LANGUAGE= LC_ALL=" + locale +
                                (c ? " gcc -w " : " g++ ") + (p.onlyWithWall ? "-Wall " : "") +
                                p.name + " -o prog >out.txt 2>&1";
    const int status = std::system(command.c_str());
    if (!p.onlyWithWall) {
      EXPECT_NE(status, 0) << "the program compiled";
    }
    const std::string output = testsupport::ReadBytes(out);
    std::set<std::string> hints;
    std::size_t start = 0;
    while (start < output.size()) {
      std::size_t end = output.find('\n', start);
      if (end == std::string::npos) end = output.size();
      const auto d = buildtools::ParseDiagnostic(output.substr(start, end - start));
      if (d.kind == buildtools::DiagnosticKind::Error ||
          d.kind == buildtools::DiagnosticKind::Warning) {
        if (auto hint = table.Find(d.text)) hints.insert(*hint);
      }
      start = end + 1;
    }
    bool found = false;
    for (const auto& h : hints) found = found || h.rfind(p.hint, 0) == 0;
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
  EXPECT_EQ(buildtools::LoadHintTable(dir.path().string() + "/").Rules().size(),
            buildtools::HintTable::Parse(buildtools::BuiltInHintText()).Rules().size());
  testsupport::WriteBytes(dir.path() / "compiler_hints.txt", "my pattern\tmy hint\n");
  const auto own = buildtools::LoadHintTable(dir.path().string() + "/");
  EXPECT_EQ(own.Find("with my pattern inside"), "my hint");
}

}  // namespace
