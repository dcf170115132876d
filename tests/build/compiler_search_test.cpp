// Finding a tool chain in the usual places and on the search path, under both systems' rules.
#include "buildtools/compiler_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/os_values.h"
#include "tests/support/test_support.h"

namespace {

using buildtools::FindCompilers;
using buildtools::FoundCompiler;
using Found = std::vector<FoundCompiler>;

// Checks how a tool chain is found, picked and described to the user. The system's values and the
// file check are both passed in, so the Windows and the Linux tables run on either system, over
// sets of file names instead of a disk; the last test repeats the search with real files. A result
// pairs a root folder with its bin folder, and the root is empty when the tool chain came from the
// search path. Any system name other than "win" gives the Linux values here.
const platform::OsValues& Os(const std::string& system) {
  return system == "win" ? platform::WindowsValues() : platform::LinuxValues();
}

TEST(CompilerSearch, FindsToolChainsInAFakeTree) {
  // Ends in a separator, because the expected roots are built by plain joining: `prog + "MinGW"`.
  const std::string prog = R"(C:\Учёба\Velmor Редактор\)";
  struct Case {
    const char* what;
    std::string system;
    // The whole fake disk: a name that is not listed here does not exist for the search.
    std::set<std::string> files;
    std::string path;
    // Compared as a whole vector, so the order of the results counts, and an extra or repeated
    // entry fails the row.
    Found found;
  } const cases[] = {
      {"nothing anywhere", "win", {}, R"(C:\Windows;C:\Windows\System32)", {}},
      {"beside the program, then C:\\MinGW, in the fixed order",
       "win",
       {R"(C:\MinGW\bin\gcc.exe)", prog + R"(MinGW\bin\gcc.exe)"},
       "",
       {{prog + "MinGW", prog + R"(MinGW\bin)"}, {R"(C:\MinGW)", R"(C:\MinGW\bin)"}}},
      {"every usual place",
       "win",
       {R"(C:\mingw64\bin\gcc.exe)", R"(C:\msys64\mingw64\bin\gcc.exe)",
        R"(C:\msys64\ucrt64\bin\gcc.exe)", R"(C:\TDM-GCC-64\bin\gcc.exe)",
        R"(C:\Program Files\CodeBlocks\MinGW\bin\gcc.exe)", R"(C:\w64devkit\bin\gcc.exe)"},
       "",
       {{R"(C:\mingw64)", R"(C:\mingw64\bin)"},
        {R"(C:\msys64\mingw64)", R"(C:\msys64\mingw64\bin)"},
        {R"(C:\msys64\ucrt64)", R"(C:\msys64\ucrt64\bin)"},
        {R"(C:\TDM-GCC-64)", R"(C:\TDM-GCC-64\bin)"},
        {R"(C:\Program Files\CodeBlocks\MinGW)", R"(C:\Program Files\CodeBlocks\MinGW\bin)"},
        {R"(C:\w64devkit)", R"(C:\w64devkit\bin)"}}},
      {"a bin folder without gcc.exe is no tool chain", "win", {R"(C:\MinGW\bin\g++.exe)"}, "", {}},
      {"Linux names are not Windows names", "win", {R"(C:\MinGW\bin\gcc)"}, "", {}},
      {"the search path: the first folder with gcc.exe, quotes dropped",
       "win",
       {R"(D:\tools\gcc 13\bin\gcc.exe)", R"(E:\other\gcc.exe)"},
       R"(C:\Windows;;"D:\tools\gcc 13\bin";E:\other)",
       {{"", R"(D:\tools\gcc 13\bin)"}}},
      {"a usual place also on the search path is offered once, by its root",
       "win",
       {R"(C:\MinGW\bin\gcc.exe)"},
       R"(c:\mingw\BIN\)",
       {{R"(C:\MinGW)", R"(C:\MinGW\bin)"}}},
      {"Linux: only the search path, split at colons",
       "lin",
       {"/opt/gcc/bin/gcc", "/usr/bin/gcc", "/home/u/prog/MinGW/bin/gcc"},
       "/usr/local/bin::/usr/bin:/opt/gcc/bin",
       {{"", "/usr/bin"}}},
      {"Linux: a Windows name on the search path is no gcc", "lin", {"/usr/bin/gcc.exe"},
       "/usr/bin", {}},
      {"Linux: no gcc at all", "lin", {}, "/usr/bin:/bin", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The Linux folder holds MinGW/bin/gcc in one row's files, yet that row expects only /usr/bin:
    // on Linux the program's own folder must not be offered. /opt/gcc/bin is left out too, since
    // the search path yields just its first match.
    const std::string programDir = c.system == "win" ? prog : "/home/u/prog/";
    const auto isFile = [&](const std::string& name) { return c.files.count(name) > 0; };
    EXPECT_EQ(FindCompilers(Os(c.system), programDir, c.path, isFile), c.found);
  }
}

// The value is a root, and "bin" plus the system's gcc name is looked up below it: /opt/mingw
// finds /opt/mingw/bin/gcc, while /opt fails although a tool chain lies deeper. A separator at the
// end changes nothing, and an empty value is no tool chain.
TEST(CompilerSearch, HasGccChecksTheBinFolderOfADirGccValue) {
  const std::set<std::string> files = {R"(C:\MinGW\bin\gcc.exe)", "/opt/mingw/bin/gcc"};
  const auto isFile = [&](const std::string& name) { return files.count(name) > 0; };
  struct Case {
    std::string system, dir;
    bool has;
  } const cases[] = {
      {"win", R"(C:\MinGW)", true},   {"win", R"(C:\MinGW\)", true}, {"win", "", false},
      {"win", R"(C:\Other)", false},  {"lin", "/opt/mingw", true},   {"lin", "/opt/mingw/", true},
      {"lin", "/opt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buildtools::HasGcc(Os(c.system), c.dir, isFile), c.has) << c.system << " " << c.dir;
  }
}

// A pupil never has to choose a compiler before the first build: with settings that name none
// that works, the first one found is taken; settings that work are left alone.
TEST(CompilerSearch, PickCompilerTakesTheFirstFoundOnlyWhenTheSettingsNameNoneThatWorks) {
  const std::string prog = R"(C:\Program Files\Velmor Учебный\)";
  struct Case {
    const char* what;
    std::string system, compilerDir;
    std::set<std::string> files;
    std::string path;
    // When false, the three fields below are only placeholders: the loop moves on before comparing
    // them.
    bool picked;
    std::string dirGcc;
    // In these rows 1 goes with a pick from the search path and an empty `dirGcc`, 2 with the
    // folder beside the program, 3 with the other usual folders.
    long long mode;
    // How many tool chains were found, not the position of the one taken: the program's own MinGW
    // is picked first and still reports 3.
    std::size_t choices;
  } const cases[] = {
      {"none anywhere", "win", "", {}, R"(C:\Windows)", false, "", 0, 0},
      {"one in a usual folder", "win", "", {R"(C:\MinGW\bin\gcc.exe)"}, R"(C:\Windows)", true,
       R"(C:\MinGW)", 3, 1},
      {"the program's own beats the usual folders", "win", "",
       {R"(C:\MinGW\bin\gcc.exe)", prog + R"(MinGW\bin\gcc.exe)", R"(C:\TDM-GCC-64\bin\gcc.exe)"},
       "", true, prog + "MinGW", 2, 3},
      {"several: the first in the documented order", "win", "",
       {R"(C:\w64devkit\bin\gcc.exe)", R"(C:\TDM-GCC-64\bin\gcc.exe)"}, "", true,
       R"(C:\TDM-GCC-64)", 3, 2},
      {"settings' folder gone", "win", R"(D:\Старый MinGW)", {R"(C:\mingw64\bin\gcc.exe)"}, "",
       true, R"(C:\mingw64)", 3, 1},
      {"settings' folder works", "win", R"(D:\MinGW)",
       {R"(D:\MinGW\bin\gcc.exe)", R"(C:\MinGW\bin\gcc.exe)"}, "", false, "", 0, 0},
      {"empty settings and gcc on the search path", "win", "",
       {R"(C:\MinGW\bin\gcc.exe)", R"(C:\Tools\bin\gcc.exe)"}, R"(C:\Tools\bin)", false, "", 0, 0},
      {"only the search path, settings' folder gone", "win", R"(D:\gone)",
       {R"(C:\Tools\bin\gcc.exe)"}, R"(C:\Tools\bin)", true, "", 1, 1},
      {"Linux: gcc on the search path", "lin", "", {"/usr/bin/gcc"}, "/usr/bin", false, "", 0, 0},
      {"Linux: settings' folder gone", "lin", "/opt/gone", {"/usr/bin/gcc"}, "/usr/bin", true, "",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto isFile = [&](const std::string& name) { return c.files.count(name) > 0; };
    // An empty settings folder counts as working when gcc is on the search path, so C:\Tools\bin
    // there gives no pick even with C:\MinGW present. With D:\gone in the settings the same search
    // path does give a pick, with an empty `dirGcc`, because the named folder has to be replaced.
    const std::optional<buildtools::CompilerPick> pick = buildtools::PickCompiler(
        Os(c.system), c.compilerDir, c.system == "win" ? prog : "/opt/velmor/", c.path, isFile);
    // Must be the fatal form: a missing pick would otherwise be dereferenced below. It also ends
    // the test at the first row that differs.
    ASSERT_EQ(pick.has_value(), c.picked);
    if (!pick) continue;
    EXPECT_EQ(pick->found.dirGcc, c.dirGcc);
    EXPECT_EQ(pick->mode, c.mode);
    EXPECT_EQ(pick->choices, c.choices);
  }
  // Root and bin folder, then mode and choices. The message shows the bin folder, not the root.
  buildtools::CompilerPick one{{R"(C:\MinGW)", R"(C:\MinGW\bin)"}, 3, 1};
  EXPECT_EQ(buildtools::PickedCompilerText(one),
            "Компилятор в настройках не выбран: взят найденный C:\\MinGW\\bin (сменить его можно "
            "в окне «Настройки»).");
  // Only the count changes, and that alone switches the text to the form that says how many were
  // found.
  one.choices = 2;
  EXPECT_EQ(buildtools::PickedCompilerText(one),
            "Компилятор в настройках не выбран: взят найденный C:\\MinGW\\bin (найдено 2; другой "
            "можно выбрать в окне «Настройки»).");
}

TEST(CompilerSearch, NoCompilerTextNamesWhatIsMissingAndWhereItLooked) {
  const std::string prog = R"(C:\Velmor\)";
  // The compiler is given as plain g++, and the Windows name with .exe must appear in the text.
  // The search path has two folders, hence "PATH (2)"; the empty list of found tool chains brings
  // the advice to install one.
  const std::string none = buildtools::NoCompilerText(Os("win"), "g++", R"(D:\gone)", prog,
                                                      R"(C:\Windows;C:\bin)", {});
  for (const char* part : {"«g++.exe»", R"(D:\gone\bin)", R"(C:\Velmor\MinGW\bin)",
                           R"(C:\w64devkit\bin)", "PATH (2)", "Установите MinGW",
                           "Открыть окно настроек?"}) {
    EXPECT_NE(none.find(part), std::string::npos) << part << "\n" << none;
  }
  // The opposite inputs: no settings folder, so its paragraph must be absent; an empty search
  // path, reported as empty; and one tool chain found, which is named.
  const std::string found = buildtools::NoCompilerText(
      Os("lin"), "gcc", "", "/p/", "", {{"", "/opt/gcc/bin"}});
  EXPECT_EQ(found.find("В папке компилятора"), std::string::npos) << found;
  for (const char* part : {"«gcc»", "(она пуста)", "Найден компилятор:\n  /opt/gcc/bin"}) {
    EXPECT_NE(found.find(part), std::string::npos) << part << "\n" << found;
  }
}

// The same search over the real file system of the system the tests run on.
TEST(CompilerSearch, FindsARealToolChainBesideTheProgramAndOnThePath) {
  testsupport::TempDir dir("velmor compiler search");
  const platform::OsValues& os = platform::NativeValues();
  const std::string programDir = dir.file("Программа") + os.pathDelim;
  const std::string gcc = "gcc" + os.exeSuffix;
  // Created without a gcc in it, so the first search also shows that an empty bin folder is passed
  // over.
  platform::CreateFolders(dir.file("Программа/MinGW/bin"));
  platform::CreateFolders(dir.file("tools"));
  // An empty file is enough, as the search is given only a check that the file exists.
  platform::WriteWholeFile(dir.file("tools") + os.pathDelim + gcc, "");
  const std::string pathSeparator = os.pathStyle == platform::PathStyle::Windows ? ";" : ":";
  // The first entry does not exist and must be skipped without ending the search.
  const std::string path = dir.file("nothing here") + pathSeparator + dir.file("tools");

  Found found = FindCompilers(os, programDir, path, &platform::FileExists);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].dirGcc, "");
  EXPECT_EQ(found[0].gccFolder, dir.file("tools"));

  // The folder beside the program is a usual place on Windows only; Linux keeps to the search path.
  // UTF-8 names throughout: a narrow path would be read in the ANSI code page on Windows.
  platform::WriteWholeFile(programDir + "MinGW" + os.pathDelim + "bin" + os.pathDelim + gcc, "");
  found = FindCompilers(os, programDir, path, &platform::FileExists);
  if (os.pathStyle == platform::PathStyle::Windows) {
    // Checked before indexing. The folder beside the program comes ahead of the one from the
    // search path.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dirGcc, programDir + "MinGW");
  } else {
    // Still one, although a second gcc now exists beside the program.
    EXPECT_EQ(found.size(), 1u);
  }
}

}  // namespace
