// Composed gdb command lines: quoting, source locations on both systems, finding gdb.
#include "debugger/gdb_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "debugger/gdb_locate.h"
#include "debugger/mi_reader.h"

namespace debugger {
namespace {

TEST(GdbCommands, SourcesAreNamedSoThatGdbFindsThem) {
  struct Case {
    const char* source;
    const char* workDir;
    bool windows;
    const char* name;
  };
  const Case cases[] = {
      {"/home/u/Мои программы/урок 1.cpp", "/home/u/Мои программы", false,
       "/home/u/Мои программы/урок 1.cpp"},
      // A backslash is an ordinary character of a Linux name.
      {"/home/u/a\\b.cpp", "/home/u", false, "/home/u/a\\b.cpp"},
      // Windows: inside gdb's working folder the name is relative to it (gdb for Windows
      // takes that with Cyrillic letters, not always the absolute UTF-8 path).
      {"C:\\Мои программы\\Урок 1\\урок.cpp", "C:\\Мои программы\\Урок 1", true, "урок.cpp"},
      {"C:\\Мои программы\\Урок 1\\sub\\a.cpp", "c:/мои программы/урок 1/", true, "sub/a.cpp"},
      {"C:\\Work\\a b.cpp", "C:\\Work\\", true, "a b.cpp"},
      // Outside it (or in a folder of a similar name): absolute, with forward slashes.
      {"D:\\Other\\a.cpp", "C:\\Work", true, "D:/Other/a.cpp"},
      {"C:\\Work2\\a.cpp", "C:\\Work", true, "C:/Work2/a.cpp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceName(c.source, c.workDir, c.windows), c.name) << c.source;
  }
  // The name is an explicit location's file: no linespec quoting for gdb to misread.
  const Case awkward[] = {
      {"/home/u/Урок 7/-x.cpp", "", false, R"(-break-insert --source "/home/u/Урок 7/-x.cpp" --line 17)"},
      {"/home/u/a \"b\" 'c'.cpp", "", false,
       R"(-break-insert --source "/home/u/a \"b\" 'c'.cpp" --line 17)"},
      {"/home/u/a:b.cpp", "", false, R"(-break-insert --source "/home/u/a:b.cpp" --line 17)"},
  };
  for (const auto& c : awkward) {
    EXPECT_EQ(BreakInsertCommand(SourceName(c.source, c.workDir, c.windows), 17), c.name);
  }
  EXPECT_EQ(BreakInsertCommand("урок.cpp", 3, true),
            R"(-break-insert -t --source "урок.cpp" --line 3)");
}

TEST(GdbCommands, QuotedArgumentsReadBackExactly) {
  const std::string names[] = {"\"C:/Мои программы/урок 1.cpp\":5", "a\\b\"c", "tab\tnew\nline",
                               "sum * 2", ""};
  for (const auto& name : names) {
    // MI quoting is the c-string of MI's own output: reading it as a stream gives the name.
    const MiRecord record = ParseMiLine("~" + MiQuote(name));
    ASSERT_EQ(record.kind, MiRecord::Kind::Console) << name;
    EXPECT_EQ(record.text, name);
  }
  EXPECT_EQ(VarChildrenCommand("var1.public", 100, 200),
            R"(-var-list-children --all-values "var1.public" 100 200)");
}

TEST(GdbCommands, TheProgramsConsoleAndTheArguments) {
  EXPECT_EQ(ConsoleCommands(true, ""), std::vector<std::string>{"-gdb-set new-console on"});
  EXPECT_EQ(ConsoleCommands(false, "/dev/pts/7"),
            std::vector<std::string>{
                R"(-interpreter-exec console "set args <'/dev/pts/7' >'/dev/pts/7' 2>&1")"});
  // A quote in the name stays inside the shell's word.
  EXPECT_EQ(ConsoleCommands(false, "/tmp/a'b"),
            std::vector<std::string>{
                R"(-interpreter-exec console "set args <'/tmp/a'\\''b' >'/tmp/a'\\''b' 2>&1")"});
  EXPECT_TRUE(ConsoleCommands(false, "").empty());
  EXPECT_EQ(GdbArgv("/usr/bin/gdb", "урок 1"),
            (std::vector<std::string>{"/usr/bin/gdb", "-i=mi2", "-nx", "-q", "урок 1"}));
  // A name gdb would take for an option is protected as the build protects it.
  EXPECT_EQ(GdbArgv("/usr/bin/gdb", "-x").back(), "./-x");
}

TEST(GdbCommands, FramesInTheSourceFolder) {
  struct Case {
    const char* fullname;
    const char* folder;
    bool windows;
    bool inside;
  };
  const Case cases[] = {
      {"/home/u/Урок/a.cpp", "/home/u/Урок", false, true},
      {"/home/u/Урок/sub/a.cpp", "/home/u/Урок/", false, true},
      {"/home/u/Урок2/a.cpp", "/home/u/Урок", false, false},
      {"/usr/include/c++/12/bits/stl_vector.h", "/home/u/Урок", false, false},
      {"/HOME/u/a.cpp", "/home/u", false, false},
      {"C:\\Work\\a.cpp", "c:/work", true, true},
      {"C:/Work/a.cpp", "C:\\Work", true, true},
      {"C:/mingw64/include/c++/bits/stl_vector.h", "C:\\Work", true, false},
      {"урок.cpp", "C:\\Work", true, true},  // a name gdb could not place in a folder
      {"", "C:\\Work", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InSourceFolder(c.fullname, c.folder, c.windows), c.inside) << c.fullname;
  }
}

TEST(GdbLocate, BesideTheCompilerThenOnTheSearchPath) {
  struct Case {
    const char* compilerDir;
    const char* searchPath;
    bool windows;
    std::set<std::string> programs;
    const char* found;  // nullptr: not found
  };
  const Case cases[] = {
      {"C:\\MinGW",
       "C:\\Tools;C:\\Windows",
       true,
       {"C:\\MinGW\\bin\\gdb.exe", "C:\\Tools\\gdb.exe"},
       "C:\\MinGW\\bin\\gdb.exe"},
      {"C:\\MinGW\\", "C:\\Tools;;C:\\Windows", true, {"C:\\Tools\\gdb.exe"}, "C:\\Tools\\gdb.exe"},
      {"", "C:\\Tools;C:\\Windows\\", true, {"C:\\Windows\\gdb.exe"}, "C:\\Windows\\gdb.exe"},
      {"C:\\MinGW", "C:\\Tools", true, {}, nullptr},
      // Linux: the search path only, whatever the compiler's folder.
      {"/opt/mingw",
       "/usr/local/bin:/usr/bin",
       false,
       {"/opt/mingw/bin/gdb", "/usr/bin/gdb"},
       "/usr/bin/gdb"},
      {"", "/usr/local/bin:/usr/bin", false, {}, nullptr},
  };
  for (const auto& c : cases) {
    const auto isProgram = [&](const std::string& name) { return c.programs.count(name) > 0; };
    if (c.found != nullptr) {
      EXPECT_EQ(FindGdb(c.compilerDir, c.searchPath, c.windows, isProgram), c.found);
    } else {
      EXPECT_THROW(FindGdb(c.compilerDir, c.searchPath, c.windows, isProgram), GdbNotFoundError);
    }
  }
  const auto none = [](const std::string&) { return false; };
  try {
    FindGdb("C:\\MinGW", "C:\\Tools", true, none);
    FAIL();
  } catch (const GdbNotFoundError& error) {
    EXPECT_STREQ(
        error.what(),
        "Не найден отладчик gdb. Искали «C:\\MinGW\\bin\\gdb.exe» и gdb.exe в папках пути "
        "поиска (PATH). Отладчик gdb есть не в каждой сборке MinGW: установите сборку с gdb или "
        "укажите в настройках компилятора папку MinGW, в подпапке bin которой есть gdb.exe.");
  }
  try {
    FindGdb("", "/usr/bin:/bin", false, none);
    FAIL();
  } catch (const GdbNotFoundError& error) {
    EXPECT_STREQ(error.what(),
                 "Не найден отладчик gdb. Искали gdb в папках пути поиска (PATH: /usr/bin:/bin). "
                 "Установите пакет gdb (например, командой «sudo apt install gdb») и запустите "
                 "отладку снова.");
  }
}

}  // namespace
}  // namespace debugger
