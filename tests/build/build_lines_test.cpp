// Names of a build and the tool commands composed from them, under the Windows and the Linux rules.
#include "buildtools/build_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os_values.h"

namespace {

using namespace buildtools;
using Argv = std::vector<std::string>;

// Anything other than "win" falls through to the Linux values, so a mistyped tag in a table row
// would quietly test the wrong system instead of failing. Callers bind the result by reference, so
// a row uses the platform layer's own values and not a copy.
const platform::OsValues& Os(const std::string& system) {
  return system == "win" ? platform::WindowsValues() : platform::LinuxValues();
}

// Follows a name through its derivation: the path is reduced to the source name, a number of bytes
// is cut from its end to give the stem, and the system's ending is added to give the output name.
// The compiler prefix is derived separately, from the compiler's folder alone.
TEST(BuildNames, SourceNameStemOutputAndPrefix) {
  struct SourceCase {
    std::string system, currentFile, sourceName;
  };
  // Windows ends the folder part at a backslash, a slash or a drive colon, so "D:prog.cpp" gives
  // "prog.cpp". On Linux only the slash separates; a backslash and a colon are ordinary characters
  // there, which is why "a\b:c.c" must come through whole.
  for (const auto& c : std::vector<SourceCase>{
           {"win", R"(D:\work\prog.cpp)", "prog.cpp"},
           {"win", "D:prog.cpp", "prog.cpp"},
           {"win", R"(D:\work/a.c)", "a.c"},
           {"win", "prog.cpp", "prog.cpp"},
           {"lin", R"(/home/u/a\b:c.c)", R"(a\b:c.c)"},
           {"lin", "/home/u/задача 1.cpp", "задача 1.cpp"},
       }) {
    EXPECT_EQ(SourceNameOf(c.currentFile, Os(c.system)), c.sourceName) << c.currentFile;
  }

  struct StemCase {
    std::string sourceName;
    int cut;
    std::string stem;
  };
  // The cut counts bytes from the end and never looks at the extension: "prog.c" with 4 loses
  // "og.c" and leaves "pr". A name no longer than the cut gives an empty stem, as "x.c" with 4
  // does, where a plain subtraction of the lengths would wrap around. The Cyrillic row loses just
  // the two ASCII bytes of ".c".
  for (const auto& c : std::vector<StemCase>{
           {"prog.cpp", 4, "prog"},
           {"lab1.c", 2, "lab1"},
           {"prog.c", 4, "pr"},        // C++ chosen for a .c file: the cut ignores the extension
           {"prog.cpp", 2, "prog.c"},  // C chosen for a .cpp file
           {"x.c", 4, ""},
           {".c", 2, ""},
           {"abcd", 4, ""},
           {"", 2, ""},
           {"задача.c", 2, "задача"},
       }) {
    EXPECT_EQ(StemOf(c.sourceName, c.cut), c.stem) << c.sourceName << " cut " << c.cut;
  }

  EXPECT_EQ(OutputNameOf("prog", platform::WindowsValues()), "prog.exe");
  // An empty stem is not refused here: Windows still adds its ending, giving ".exe". Linux adds
  // nothing, so there the output name is the stem itself.
  EXPECT_EQ(OutputNameOf("", platform::WindowsValues()), ".exe");
  EXPECT_EQ(OutputNameOf("prog", platform::LinuxValues()), "prog");

  struct PrefixCase {
    std::string system, compilerDir, prefix;
  };
  // The prefix is the folder, two delimiters, "bin" and one more delimiter. A folder that already
  // ends in a delimiter therefore gets three in a row, as "/opt/mingw/" would. An empty folder
  // gives an empty prefix, which leaves the bare tool name in the command.
  for (const auto& c : std::vector<PrefixCase>{
           {"win", "", ""},
           {"win", R"(C:\MinGW)", R"(C:\MinGW\\bin\)"},
           {"win", R"(C:\MinGW\)", R"(C:\MinGW\\\bin\)"},
           {"lin", "", ""},
           {"lin", "/opt/mingw", "/opt/mingw//bin/"},
       }) {
    EXPECT_EQ(CompilerBinPrefixOf(c.compilerDir, Os(c.system)), c.prefix) << c.compilerDir;
  }
  // The cuts are the lengths of ".c" and ".cpp", and they follow the chosen kind of source, not
  // the file's real ending.
  EXPECT_EQ(CutOf(SourceKind::C), 2);
  EXPECT_EQ(CutOf(SourceKind::Cpp), 4);
}

// One row holds a build's commands in two forms. The strings are whole lines with the system's
// quoting applied; the Argv lists are the same arguments unquoted, as the tool should receive
// them. Keeping both shows that quoting changes the text and never the argument.
struct CommandCase {
  std::string system;
  SourceKind kind;
  std::string prefix, sourceName, stem;
  std::string compile;
  Argv compileArgv;
  std::string strip, compress, run;
  Argv runArgv;
};

TEST(BuildCommands, CompileStripCompressRun) {
  // clang-format off
  const std::vector<CommandCase> cases = {
      {"win", SourceKind::Cpp, "", "prog.cpp", "prog",
       "g++ prog.cpp -o prog.exe", {"g++", "prog.cpp", "-o", "prog.exe"},
       "strip prog.exe", "upx prog.exe", "prog.exe", {"prog.exe"}},
      {"win", SourceKind::C, R"(C:\MinGW\\bin\)", "lab1.c", "lab1",
       R"(C:\MinGW\\bin\gcc -w lab1.c -o lab1.exe)",
       {R"(C:\MinGW\\bin\gcc)", "-w", "lab1.c", "-o", "lab1.exe"},
       R"(C:\MinGW\\bin\strip lab1.exe)", "upx lab1.exe", "lab1.exe", {"lab1.exe"}},
      {"win", SourceKind::Cpp, "", "x.c", "",
       "g++ x.c -o .exe", {"g++", "x.c", "-o", ".exe"}, "strip .exe", "upx .exe", ".exe", {".exe"}},
      {"win", SourceKind::C, R"(C:\Program Files\MinGW\\bin\)", "my 1&2.c", "my 1&2",
       R"("C:\Program Files\MinGW\\bin\gcc" -w "my 1&2.c" -o "my 1&2.exe")",
       {R"(C:\Program Files\MinGW\\bin\gcc)", "-w", "my 1&2.c", "-o", "my 1&2.exe"},
       R"("C:\Program Files\MinGW\\bin\strip" "my 1&2.exe")", R"(upx "my 1&2.exe")",
       R"("my 1&2.exe")", {"my 1&2.exe"}},
      {"win", SourceKind::Cpp, "", "-x.cpp", "-x",
       R"(g++ .\-x.cpp -o .\-x.exe)", {"g++", R"(.\-x.cpp)", "-o", R"(.\-x.exe)"},
       R"(strip .\-x.exe)", R"(upx .\-x.exe)", "-x.exe", {"-x.exe"}},
      // gcc, strip and upx would read "@x" as a file of options.
      {"win", SourceKind::C, "", "@x.c", "@x",
       R"(gcc -w ".\@x.c" -o ".\@x.exe")", {"gcc", "-w", R"(.\@x.c)", "-o", R"(.\@x.exe)"},
       R"(strip ".\@x.exe")", R"(upx ".\@x.exe")", R"("@x.exe")", {"@x.exe"}},
      {"win", SourceKind::Cpp, "", "100%!^.cpp", "100%!^",
       R"(g++ "100%!^.cpp" -o "100%!^.exe")", {"g++", "100%!^.cpp", "-o", "100%!^.exe"},
       R"(strip "100%!^.exe")", R"(upx "100%!^.exe")", R"("100%!^.exe")", {"100%!^.exe"}},
      {"win", SourceKind::Cpp, "", "задача.cpp", "задача",
       "g++ задача.cpp -o задача.exe", {"g++", "задача.cpp", "-o", "задача.exe"},
       "strip задача.exe", "upx задача.exe", "задача.exe", {"задача.exe"}},
      {"lin", SourceKind::Cpp, "", "prog.cpp", "prog",
       "g++ prog.cpp -o prog", {"g++", "prog.cpp", "-o", "prog"},
       "strip prog", "upx prog", "./prog", {"./prog"}},
      {"lin", SourceKind::C, "/opt/my tools//bin/", "it's $x.c", "it's $x",
       R"('/opt/my tools//bin/gcc' -w 'it'\''s $x.c' -o 'it'\''s $x')",
       {"/opt/my tools//bin/gcc", "-w", "it's $x.c", "-o", "it's $x"},
       R"('/opt/my tools//bin/strip' 'it'\''s $x')", R"(upx 'it'\''s $x')",
       R"('./it'\''s $x')", {"./it's $x"}},
      {"lin", SourceKind::Cpp, "", "-x;`y`.cpp", "-x;`y`",
       "g++ './-x;`y`.cpp' -o './-x;`y`'", {"g++", "./-x;`y`.cpp", "-o", "./-x;`y`"},
       "strip './-x;`y`'", "upx './-x;`y`'", "'./-x;`y`'", {"./-x;`y`"}},
      {"lin", SourceKind::C, "", "@x.c", "@x",
       "gcc -w ./@x.c -o ./@x", {"gcc", "-w", "./@x.c", "-o", "./@x"},
       "strip ./@x", "upx ./@x", "./@x", {"./@x"}},
      {"lin", SourceKind::Cpp, "", "задача.cpp", "задача",
       "g++ 'задача.cpp' -o 'задача'", {"g++", "задача.cpp", "-o", "задача"},
       "strip 'задача'", "upx 'задача'", "'./задача'", {"./задача"}},
      {"lin", SourceKind::Cpp, "", "x.c", "",
       "g++ x.c -o ''", {"g++", "x.c", "-o", ""}, "strip ''", "upx ''", "./", {"./"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Names the system and the source in a failure message, since the same source name occurs
    // under both systems.
    SCOPED_TRACE(c.system + " " + c.sourceName);
    const auto& os = Os(c.system);
    const auto compile = CompileCommand(c.kind, c.prefix, c.sourceName, c.stem, os);
    EXPECT_EQ(compile.text, c.compile);
    EXPECT_EQ(compile.argv, c.compileArgv);
    const auto strip = StripCommand(c.prefix, c.stem, os);
    EXPECT_EQ(strip.text, c.strip);
    // The compile command's last argument is the output file, so strip must end with exactly that
    // name. For "-x.cpp" on Windows this is ".\-x.exe" in both; without the leading ".\" the tool
    // would take the name for an option.
    EXPECT_EQ(strip.argv.back(), c.compileArgv.back());
    const auto compress = CompressCommand(c.stem, os);
    EXPECT_EQ(compress.text, c.compress);
    // The compiler prefix is not passed to this command: the row with "C:\MinGW\\bin\" still
    // expects a bare "upx".
    EXPECT_EQ(compress.argv, (Argv{"upx", c.compileArgv.back()}));
    // The run command treats names differently from the tools. Windows starts "-x.exe" as it
    // stands, because a program's own name is not parsed as an option. Linux puts "./" in front of
    // each name, as a shell does not look in the current folder by default; an empty stem leaves
    // just "./".
    const auto run = RunCommand(c.stem, os);
    EXPECT_EQ(run.text, c.run);
    EXPECT_EQ(run.argv, c.runArgv);
  }
}

// A batch file is named directly, while on Linux the script is an argument of /bin/sh. Read that
// way, the script needs no execute permission.
TEST(BuildCommands, ScriptIsStartedByTheSystemsInterpreter) {
  const auto win = ScriptCommand("compile_run.bat", platform::WindowsValues());
  EXPECT_EQ(win.text, "compile_run.bat");
  EXPECT_EQ(win.argv, Argv{"compile_run.bat"});
  const auto lin = ScriptCommand("run.sh", platform::LinuxValues());
  EXPECT_EQ(lin.text, "/bin/sh run.sh");
  EXPECT_EQ(lin.argv, (Argv{"/bin/sh", "run.sh"}));
}

// The composed prefix keeps its doubled delimiter for the command; the line shown to the pupil
// has none, and is otherwise the same line.
TEST(BuildCommands, ShownLinesHaveNoDoubledDelimiters) {
  struct Case {
    std::string system, compilerDir, shown;
  };
  // Runs of delimiters inside the folder shrink to one, but the two that open "\\server\share"
  // must stay, since they mark a network path. "/" gives "/bin/", and the relative folder "cc"
  // stays relative.
  for (const auto& c : std::vector<Case>{
           {"win", "", "gcc -w lab1.c -o lab1.exe"},
           {"win", R"(C:\MinGW)", R"(C:\MinGW\bin\gcc -w lab1.c -o lab1.exe)"},
           {"win", R"(C:\MinGW\)", R"(C:\MinGW\bin\gcc -w lab1.c -o lab1.exe)"},
           {"win", R"(C:\Program Files\MinGW\\)",
            R"("C:\Program Files\MinGW\bin\gcc" -w lab1.c -o lab1.exe)"},
           {"win", R"(\\server\share\MinGW)",
            R"(\\server\share\MinGW\bin\gcc -w lab1.c -o lab1.exe)"},
           {"lin", "cc", "cc/bin/gcc -w lab1.c -o lab1"},
           {"lin", "/opt/mingw/", "/opt/mingw/bin/gcc -w lab1.c -o lab1"},
           {"lin", "/", "/bin/gcc -w lab1.c -o lab1"},
       }) {
    SCOPED_TRACE(c.compilerDir);
    const auto& os = Os(c.system);
    const std::string prefix = CompilerBinPrefixOf(c.compilerDir, os);
    const platform::Command command = CompileCommand(SourceKind::C, prefix, "lab1.c", "lab1", os);
    EXPECT_EQ(command.argv.front(), prefix + "gcc");  // what runs is the composed line
    // The shown line is made from the finished command by exchanging the composed prefix for the
    // shown one, so both prefixes have to come from the same compiler folder. Quotes around a
    // folder with a blank are kept.
    EXPECT_EQ(ShownLineOf(command, prefix, ShownBinPrefixOf(c.compilerDir, os), os), c.shown);
  }
  // The worked line with both boxes, as composed for the system.
  EXPECT_EQ(CompileLine(SourceKind::C, R"(C:\MinGW\\bin\)", "lab1.c", "lab1",
                        platform::WindowsValues(), QuoteTarget::CommandLine),
            R"(C:\MinGW\\bin\gcc -w lab1.c -o lab1.exe)");
}

TEST(BuildCommands, WarningsReplaceTheCsWAndAreAddedForCpp) {
  const auto& win = platform::WindowsValues();
  // The braces set the first option, warnings; the second, the debug build, keeps its default, so
  // no -g appears in the lines below.
  const CompileOptions on{true};
  // The C command normally carries -w, which silences gcc's warnings. Left beside -Wall it would
  // cancel the option's effect, so it has to be replaced, whereas g++ has no -w and simply gains
  // the two options.
  EXPECT_EQ(CompileLine(SourceKind::C, "", "lab1.c", "lab1", win, QuoteTarget::CommandLine, on),
            "gcc -Wall -Wextra lab1.c -o lab1.exe");
  EXPECT_EQ(CompileLine(SourceKind::Cpp, "", "prog.cpp", "prog", win, QuoteTarget::CommandLine, on),
            "g++ -Wall -Wextra prog.cpp -o prog.exe");
  EXPECT_EQ(CompileLine(SourceKind::Cpp, "", "prog.cpp", "prog", win, QuoteTarget::CommandLine),
            "g++ prog.cpp -o prog.exe");
  EXPECT_EQ(CompileCommand(SourceKind::C, "", "lab1.c", "lab1", win, on).argv,
            (Argv{"gcc", "-Wall", "-Wextra", "lab1.c", "-o", "lab1.exe"}));
}

// Fixes the order of the options: the warning options first, then -g and -O0, then the source. In
// the C row with warnings off, -w keeps its place in front of -g.
TEST(BuildCommands, TheDebugBuildAddsLineInformationWithoutOptimisationAfterTheWarnings) {
  const auto& win = platform::WindowsValues();
  const auto& lin = platform::LinuxValues();
  struct Case {
    SourceKind kind;
    CompileOptions options;
    const platform::OsValues* os;
    Argv argv;
  };
  const Case cases[] = {
      {SourceKind::Cpp, {false, true}, &win, {"g++", "-g", "-O0", "prog.cpp", "-o", "prog.exe"}},
      {SourceKind::C, {false, true}, &win, {"gcc", "-w", "-g", "-O0", "lab1.c", "-o", "lab1.exe"}},
      {SourceKind::Cpp, {true, true}, &lin,
       {"g++", "-Wall", "-Wextra", "-g", "-O0", "урок 1.cpp", "-o", "урок 1"}},
  };
  for (const Case& c : cases) {
    const bool cpp = c.kind == SourceKind::Cpp;
    // The system is recognised by the address of its values, which works because the rows store
    // pointers to the same objects that win and lin refer to. The Linux row uses a name with a
    // blank to show that it stays one argument.
    const std::string source = c.os == &lin ? "урок 1.cpp" : cpp ? "prog.cpp" : "lab1.c";
    const std::string stem = c.os == &lin ? "урок 1" : cpp ? "prog" : "lab1";
    EXPECT_EQ(CompileCommand(c.kind, "", source, stem, *c.os, c.options).argv, c.argv);
  }
}

}  // namespace
