// The program's own path and arguments read as UTF-16, the folder rules on real paths, and the two
// files beside a program that lies in a drive's root folder.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/app_state.h"
#include "app/config_files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/win_text.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"
#include "tests/wine/wine_support.h"

namespace winetest {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;

// Runs the probe by `commandLine` and gives what it reported: its path, then its arguments.
std::vector<std::string> Probe(const TempDir& temp, const std::string& commandLine) {
  const std::string out = temp.file("probe.txt");
  ScopedEnv env("VELMOR_PROBE_OUT", out);
  EXPECT_EQ(RunAndWait(commandLine), 0u) << commandLine;
  std::vector<std::string> lines;
  std::string text = ReadBytes(std::filesystem::path(platform::WideFromUtf8(out)));
  for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1)) {
    lines.push_back(text.substr(0, at));
  }
  return lines;
}

// The ANSI code page of a Russian machine lacks the Greek letters, and argv would lose them.
TEST(ProgramInfo, PathAndArgumentsKeepEveryLetter) {
  TempDir temp;
  const std::string dir = temp.file("Учёба & 100% αβγ");
  MakeFolder(dir);
  const std::string exe = dir + "\\проба ё.exe";
  CopyFileTo(HelperPath("info_probe.exe"), exe);
  struct Case {
    std::string arguments;  // the command line after the program
    std::vector<std::string> expected;
  } const cases[] = {
      {"", {}},
      {"\"Привет мир.cpp\" второй", {"Привет мир.cpp", "второй"}},
      {"αβγ.cpp \"C:\\Мои программы\\ё ъ.c\" \"\"", {"αβγ.cpp", "C:\\Мои программы\\ё ъ.c", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected{exe};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Probe(temp, "\"" + exe + "\" " + c.arguments), expected) << c.arguments;
  }
}

// A program in a drive's root folder: ProgramDir ends in two delimiters, and the two files
// beside the program are found under that name.
TEST(ProgramInfo, ProgramAtADriveRoot) {
  const auto drive = ScratchDrive();
  if (!drive) {
    GTEST_SKIP() << "no scratch drive (VELMOR_TEST_DRIVE; scripts/test-windows.sh maps one)";
  }
  TempDir temp;
  const std::string root = *drive + "\\";
  const std::string exe = root + "velmor-probe.exe";
  const std::string gccIni = root + "gcc.ini";
  const std::string keywords = root + "key_ccpp.ini";
  struct Remove {
    std::vector<std::string> files;
    ~Remove() {
      for (const auto& f : files) ::DeleteFileW(platform::WideFromUtf8(f).c_str());
    }
  } remove{{exe, gccIni, keywords}};
  CopyFileTo(HelperPath("info_probe.exe"), exe);
  testsupport::WriteBytes(std::filesystem::path(platform::WideFromUtf8(gccIni)),
                          "[System]\r\nDirGCC=C:\\MinGW\r\nactiv_compil=3\r\n");
  testsupport::WriteBytes(std::filesystem::path(platform::WideFromUtf8(keywords)),
                          "printf\r\nПривет\r\n");

  const auto reported = Probe(temp, exe);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported[0], exe);
  const auto& os = platform::WindowsValues();
  AppState.ProgramDir = platform::DirectoryPart(reported[0], os.pathStyle) + os.pathDelim;
  EXPECT_EQ(AppState.ProgramDir, *drive + "\\\\");

  AppState.CompilerDir.clear();
  AppState.CompilerMode = 0;
  LoadCompilerSettings();
  EXPECT_EQ(AppState.CompilerDir, "C:\\MinGW");
  EXPECT_EQ(AppState.CompilerMode, 3);
  testsupport::FakeEditor editor;
  LoadKeywordList(editor);
  EXPECT_EQ(editor.CompletionItems(), (std::vector<std::string>{"printf", "Привет"}));
}

// Sources and scripts are CP866 because that is the console's code page here.
TEST(ProgramInfo, RussianCodePages) {
  EXPECT_EQ(::GetOEMCP(), 866u) << "the Wine prefix needs LANG=ru_RU.UTF-8";
  EXPECT_EQ(::GetACP(), 1251u) << "the Wine prefix needs LANG=ru_RU.UTF-8";
}

}  // namespace
}  // namespace winetest
