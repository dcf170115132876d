// The compile-and-run and run scripts byte for byte (CP866, line ends) against stored files.
#include "buildtools/script_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildtools/cp866.h"
#include "platform/os_values.h"
#include "platform/string_list.h"
#include "tests/support/test_support.h"

namespace {

using buildtools::CompileRunScriptLines;
using buildtools::CompileScriptInput;
using buildtools::RunScriptLines;

// Any name other than "win" selects the Linux values.
const platform::OsValues& Os(const std::string& system) {
  return system == "win" ? platform::WindowsValues() : platform::LinuxValues();
}

// The bytes a script of these lines has on disk.
std::string ScriptBytes(const std::vector<std::string>& lines, const platform::OsValues& os) {
  // The lines are joined as UTF-8 with the system's line end first, and the whole text is
  // converted once, so the result can be compared with a file's raw bytes.
  return EncodeCp866(platform::StringList(lines).Text(os.scriptLineEnd));
}

std::string Expected(const std::string& file) {
  return testsupport::ReadBytes(testsupport::DataDir() / "build" / file);
}

struct CompileScriptCase {
  // Name of the stored script, which also labels a failure.
  std::string file;
  std::string system;
  // The two flags at the end of the initializer are `strip` and `compress`, in that order;
  // swapping them would still compile.
  CompileScriptInput input;
};

TEST(CompileRunScript, MatchesTheStoredScripts) {
  // The hostile cases mix spaces, "%", "&", quotes, "$" and Cyrillic letters in file and folder
  // names, so quoting and CP866 conversion are exercised together in a whole script.
  const std::vector<CompileScriptCase> cases = {
      // D:\work\lab1.c as C, no compiler folder, both boxes, the editor in C:\Edu.
      {"win_compile_run_c_both.bat",
       "win",
       {SourceKind::C, "", "lab1.c", "lab1", R"(C:\Edu\)", true, true}},
      {"win_compile_run_cpp_mingw_strip.bat",
       "win",
       {SourceKind::Cpp, R"(C:\MinGW\\bin\)", "prog.cpp", "prog", R"(C:\Edu\)", true, false}},
      {"win_compile_run_cpp_slash_none.bat",
       "win",
       {SourceKind::Cpp, R"(C:\MinGW\\\bin\)", "prog.cpp", "prog", R"(C:\Edu\)", false, false}},
      {"win_compile_run_hostile.bat",
       "win",
       {SourceKind::Cpp, R"(C:\Program Files (x86)\MinGW\\bin\)", "мой 100%&x.cpp", "мой 100%&x",
        R"(C:\Учёба\Velmor!\)", false, true}},
      {"lin_compile_run_c_both.sh",
       "lin",
       {SourceKind::C, "", "lab1.c", "lab1", "/opt/edu/", true, true}},
      {"lin_compile_run_cpp_mingw_strip.sh",
       "lin",
       {SourceKind::Cpp, "/opt/mingw//bin/", "prog.cpp", "prog", "/opt/edu/", true, false}},
      {"lin_compile_run_hostile.sh",
       "lin",
       {SourceKind::Cpp, "/opt/My Tools//bin/", "мой 100%&x'$.cpp", "мой 100%&x'$",
        "/home/ученик/velmor/", true, true}},
  };
  for (const auto& c : cases) {
    const auto& os = Os(c.system);
    EXPECT_TRUE(testsupport::BytesEqual(Expected(c.file),
                                        ScriptBytes(CompileRunScriptLines(c.input, os), os)))
        << c.file;
  }
}

TEST(CompileRunScript, WorkedLinesAndOptionalLines) {
  // The empty compiler folder gives a bare "gcc" and "strip" below, while upx gets the editor's
  // folder in front.
  const CompileScriptInput lab1{SourceKind::C, "", "lab1.c", "lab1", R"(C:\Edu\)", true, true};
  const auto lines = CompileRunScriptLines(lab1, platform::WindowsValues());
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[4], "gcc --version ");
  EXPECT_EQ(lines[9], "gcc -w lab1.c -o lab1.exe");
  EXPECT_EQ(lines[11], "strip lab1.exe");
  EXPECT_EQ(lines[13], R"(C:\Edu\upx lab1.exe)");
  EXPECT_EQ(lines[20], "lab1.exe");
  // The size is taken after conversion because a Cyrillic letter is two bytes in UTF-8, which
  // would make a banner with Russian text look longer than it is on screen.
  for (const std::size_t banner : {2u, 6u, 7u, 15u, 18u, 22u}) {
    // Every banner line is 61 characters, one byte each in CP866.
    EXPECT_EQ(EncodeCp866(lines[banner]).size(), 61u) << lines[banner];
  }

  // Lines 12 and 14 are left out, not left empty.
  for (const auto& system : {"win", "lin"}) {
    // A fresh copy for each system, with both flags on. The counts then go 25, 24 without strip,
    // 23 without both, and 24 again with strip alone.
    auto input = lab1;
    input.strip = false;
    EXPECT_EQ(CompileRunScriptLines(input, Os(system)).size(), 24u);
    input.compress = false;
    const auto none = CompileRunScriptLines(input, Os(system));
    ASSERT_EQ(none.size(), 23u);
    if (std::string(system) == "win") {
      // With both tools off, the blank-line commands that stood at indices 10, 12 and 14 move
      // together to 10, 11 and 12.
      EXPECT_EQ((std::vector<std::string>(none.begin() + 10, none.begin() + 13)),
                (std::vector<std::string>{"echo. ", "echo.", "echo."}));
    }
    input.strip = true;
    EXPECT_EQ(CompileRunScriptLines(input, Os(system)).size(), 24u);
  }
}

TEST(CompileRunScript, LaunchBannerIsStoredInCp866) {
  const CompileScriptInput input{SourceKind::Cpp, "", "prog.cpp", "prog", "", false, false};
  const auto& os = platform::WindowsValues();
  const std::string bytes = ScriptBytes(CompileRunScriptLines(input, os), os);
  // The search is for raw CP866 bytes: the six letters take one byte each here but would take two
  // each in UTF-8. The leading \r\n ties the match to the start of a line and checks the Windows
  // line end too.
  EXPECT_NE(bytes.find("\r\necho ------------------------\x87\xA0\xAF\xE3\xE1\xAA "),
            std::string::npos);
}

TEST(RunScript, MatchesTheStoredScripts) {
  struct RunCase {
    // `stem` is the program's name without the system's ending, so "prog.c" is a whole stem and
    // its ".c" must not be cut off.
    std::string file, system, stem;
  };
  for (const auto& c : std::vector<RunCase>{
           {"win_run_prog_c.bat", "win", "prog.c"},  // prog.cpp as C
           {"win_run_hostile.bat", "win", "-a b^c;d=e"},
           {"lin_run_prog_c.sh", "lin", "prog.c"},
           {"lin_run_hostile.sh", "lin", "-a b;c`d$(e)"},
       }) {
    const auto& os = Os(c.system);
    const auto lines = RunScriptLines(c.stem, os);
    // The length is the same on both systems. It is a soft check, so the byte comparison still
    // runs when it fails.
    EXPECT_EQ(lines.size(), 10u) << c.file;
    EXPECT_TRUE(testsupport::BytesEqual(Expected(c.file), ScriptBytes(lines, os))) << c.file;
  }
}

}  // namespace
