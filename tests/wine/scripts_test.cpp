// compile_run.bat and run.bat written by the program and run by the command interpreter in a
// console of its own, exactly as the program starts them: what every tool receives, and what the
// console shows.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "buildtools/build_steps.h"
#include "platform/codepage.h"
#include "tests/support/test_support.h"
#include "tests/wine/build_fixture.h"
#include "tests/wine/names.h"
#include "tests/wine/script_console.h"

namespace winetest {
namespace {

constexpr const char* kEndBanner = "------------------------Конец программы-----------------";

class ScriptsTest : public BuildFixture {
 protected:
  // The handler's last step: the bare script name as the command line, a new console, no wait.
  // Then waits for the interpreter, answering its final pause.
  ScriptConsole StartAndWait(const std::string& scriptName) {
    StartScript(scriptName, controls_);
    ScriptConsole console(kEndBanner);
    process_->WaitOnExit([&] { console.Poll(); });
    return console;
  }

  ToolCall Call(const std::string& tool, const std::string& path,
                std::vector<std::string> args) const {
    return {tool, FullPath(path), sourceDir_, std::move(args)};
  }
};

TEST_F(ScriptsTest, CompileRunHandsEveryToolTheIntendedNames) {
  for (const auto& [c, s] : NameRuns()) {
    SCOPED_TRACE(Describe({c, s}));
    log_.Clear();
    UseSource(c.sourceName);
    UseCompilerDir(s.compilerDir);
    controls_.strip = s.strip;
    controls_.compress = s.compress;
    const std::string compiler = CompilerName(c.kind);
    const auto tool = [&](const std::string& name) {
      return s.compilerDir ? CompilerToolPath(name) : PathToolPath(name);
    };

    WriteCompileRunScript(c.kind, controls_);
    StartAndWait(AppState.CompileRunBatName);

    std::vector<ToolCall> expected = {
        Call(compiler, tool(compiler), {"--version"}),
        Call(compiler, tool(compiler), CompileArgs(c)),
    };
    if (s.strip) expected.push_back(Call("strip", tool("strip"), {c.outputArg}));
    if (s.compress) expected.push_back(Call("upx", ProgramUpxPath(), {c.outputArg}));
    expected.push_back(Call(c.program, SourcePath(std::string(c.program) + ".exe"), {}));
    EXPECT_EQ(log_.Calls(), expected);
  }
}

TEST_F(ScriptsTest, RunScriptStartsTheProgramInTheSourceFolder) {
  for (const auto& c : HostileNames()) {
    SCOPED_TRACE(c.sourceName);
    log_.Clear();
    UseSource(c.sourceName);
    CopyFileTo(HelperPath("stand_in_tool.exe"), SourcePath(std::string(c.program) + ".exe"));

    WriteRunScript(CutOf(c.kind), controls_);
    StartAndWait(AppState.RunBatName);

    EXPECT_EQ(log_.Calls(), std::vector<ToolCall>{
                                Call(c.program, SourcePath(std::string(c.program) + ".exe"), {})});
  }
}

// The console of a Russian Windows machine shows the banners of the CP866 script as written;
// the stored screens are CP866, without the trailing blanks a console does not keep.
TEST_F(ScriptsTest, ConsoleShowsTheBannersInCp866) {
  struct Case {
    bool compileRun;
    const char* screen;
  } const cases[] = {{true, "compile_run_screen.txt"}, {false, "run_screen.txt"}};
  UseSource("Привет мир.cpp");
  UseCompilerDir(true);
  controls_.strip = true;
  controls_.compress = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    if (c.compileRun) {
      WriteCompileRunScript(SourceKind::Cpp, controls_);
    } else {
      WriteRunScript(CutOf(SourceKind::Cpp), controls_);
    }
    const ScriptConsole console =
        StartAndWait(c.compileRun ? AppState.CompileRunBatName : AppState.RunBatName);

    ASSERT_TRUE(console.Answered())
        << "the script's console had no screen: run the tests on a display (xvfb-run)";
    const std::string expected = testsupport::ReadBytes(testsupport::DataDir() / "wine" / c.screen);
    // Lined up at the first non-empty line; the prompt line above it holds a temporary path.
    const std::size_t blanks = expected.find_first_not_of("\r\n") / 2;
    const std::size_t anchorEnd = expected.find("\r\n", blanks * 2);
    const std::string anchor = expected.substr(blanks * 2, anchorEnd - blanks * 2);
    EXPECT_TRUE(testsupport::BytesEqual(expected, console.TextFrom(anchor, blanks)))
        << "the screen:\n"
        << platform::DecodeSingleByte(console.TextFrom("", 0), platform::CodePage::Cp866);
  }
}

}  // namespace
}  // namespace winetest
