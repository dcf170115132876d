// The direct compile, run and compile-and-run through CreateProcess with stand-in tools: names,
// folders, order, which start is waited for, and that a wait means the child started last.
#include "buildtools/build_steps.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/app_state.h"
#include "platform/captured_process.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/wine/build_fixture.h"
#include "tests/wine/names.h"

namespace winetest {
namespace {

class BuildStepsTest : public BuildFixture {
 protected:
  ToolCall Call(const std::string& tool, const std::string& path,
                std::vector<std::string> args) const {
    return {tool, FullPath(path), sourceDir_, std::move(args)};
  }
};

TEST_F(BuildStepsTest, DirectCompileHandsEveryToolTheIntendedNames) {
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

    CompileSource(c.kind, controls_);
    process_->WaitOnExit(nullptr);

    std::vector<ToolCall> expected = {Call(compiler, tool(compiler), CompileArgs(c))};
    if (s.strip) expected.push_back(Call("strip", tool("strip"), {c.outputArg}));
    // upx is named without a folder here: the command search finds it on PATH.
    if (s.compress) expected.push_back(Call("upx", PathToolPath("upx"), {c.outputArg}));
    EXPECT_EQ(log_.Calls(), expected);
    EXPECT_TRUE(platform::FileExists(SourcePath(std::string(c.program) + ".exe")));
  }
}

// Each tool starts only after the previous one has ended with exit code 0, with no console of
// its own; the command returns once the last has ended.
TEST_F(BuildStepsTest, DirectCompileRunsEachToolAfterThePreviousSucceeded) {
  struct Case {
    bool strip, compress;
    std::vector<std::string> events;
  } const cases[] = {
      {true,
       true,
       {"start g++", "end g++ 0", "start strip", "end strip 0", "start upx", "end upx 0"}},
      {true, false, {"start g++", "end g++ 0", "start strip", "end strip 0"}},
      {false, true, {"start g++", "end g++ 0", "start upx", "end upx 0"}},
      {false, false, {"start g++", "end g++ 0"}},
  };
  UseSource("Привет мир.cpp");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.strip ? "strip " : "") + (c.compress ? "upx" : ""));
    log_.Clear();
    controls_.strip = c.strip;
    controls_.compress = c.compress;
    EXPECT_TRUE(CompileSource(SourceKind::Cpp, controls_));
    EXPECT_EQ(log_.Events(), c.events);
  }
}

// A compiler that reports an error: its message arrives through the pipe, decoded, as an error
// at line 3, column 5; strip and upx do not run.
TEST_F(BuildStepsTest, AFailedCompileShowsTheCompilersMessageAndRunsNothingAfterIt) {
  UseSource("Привет мир.cpp");
  controls_.strip = true;
  controls_.compress = true;
  std::vector<buildtools::LogLine> lines;
  controls_.runTools = [&](const std::vector<buildtools::ToolStep>& steps) {
    return buildtools::RunToolSteps(steps, platform::CapturedToolRunner(),
                                    buildtools::HintTable::Parse(buildtools::BuiltInHintText()),
                                    [&](buildtools::LogLine line) { lines.push_back(line); });
  };
  ScopedEnv error("VELMOR_STAND_IN_ERROR",
                  "Привет мир.cpp:3:5: ошибка: expected «;» before «return»");
  EXPECT_FALSE(CompileSource(SourceKind::Cpp, controls_));
  EXPECT_EQ(log_.Events(), (std::vector<std::string>{"start g++", "end g++ 1"}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "Привет мир.cpp:3:5: ошибка: expected «;» before «return»");
  EXPECT_EQ(lines[1].diagnostic.file, "Привет мир.cpp");
  EXPECT_EQ(lines[1].diagnostic.line, 3);
  EXPECT_EQ(lines[1].diagnostic.column, 5);
  EXPECT_FALSE(lines[1].hint.empty());
  EXPECT_EQ(lines[2].text, "Ошибок: 1, предупреждений: 0. Программа не собрана.");
}

TEST_F(BuildStepsTest, RunStartsTheProgramByItsNameInTheSourceFolder) {
  for (const auto& c : HostileNames()) {
    SCOPED_TRACE(c.sourceName);
    log_.Clear();
    UseSource(c.sourceName);
    const std::string program = SourcePath(std::string(c.program) + ".exe");
    CopyFileTo(HelperPath("stand_in_tool.exe"), program);
    platform::SetCurrentDir(pathDir_);

    RunProgram(c.kind, controls_);
    process_->WaitOnExit(nullptr);

    EXPECT_EQ(log_.Calls(), std::vector<ToolCall>{Call(c.program, program, {})});
  }
}

// A program that is not there is reported in the status bar; a compiler that cannot be
// started is reported with the folder it was looked for in.
TEST_F(BuildStepsTest, StartFailuresAndTheHeaderKind) {
  UseSource("Привет мир.cpp");
  platform::SetCurrentDir(pathDir_);
  std::string status;
  controls_.setStatus = [&](const std::string& text) { status = text; };
  RunProgram(SourceKind::Cpp, controls_);  // not compiled
  EXPECT_EQ(status, "Программа «Привет мир.exe» не найдена. Сначала скомпилируйте её (F9).");
  RunProgram(std::nullopt, controls_);
  EXPECT_EQ(platform::CurrentDir(), sourceDir_);  // the folder is entered all the same

  AppState.CompilerDir = sourceDir_;  // no bin\g++ there
  std::vector<buildtools::LogLine> lines;
  controls_.runTools = [&](const std::vector<buildtools::ToolStep>& steps) {
    return buildtools::RunToolSteps(steps, platform::CapturedToolRunner(), buildtools::HintTable(),
                                    [&](buildtools::LogLine line) { lines.push_back(line); });
  };
  EXPECT_FALSE(CompileSource(SourceKind::Cpp, controls_));
  EXPECT_TRUE(platform::FileExists(SourcePath("Привет мир.cpp")));  // saved before
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].kind, buildtools::LogLineKind::Failure);
  EXPECT_NE(lines[1].text.find("Искали в папке компилятора: " + sourceDir_ + "\\bin\\"),
            std::string::npos)
      << lines[1].text;

  process_->SetCommandLine({});
  EXPECT_THROW(process_->Execute(), platform::ProcessError);
  process_->WaitOnExit(nullptr);
  EXPECT_TRUE(log_.Events().empty());
}

// Compile-and-run: the program runs after the tools have ended.
TEST_F(BuildStepsTest, CompileAndRunRunsTheProgramAfterTheLastTool) {
  UseSource("Привет мир.cpp");
  controls_.strip = true;
  controls_.compress = true;
  ASSERT_TRUE(CompileSource(SourceKind::Cpp, controls_));
  RunProgram(SourceKind::Cpp, controls_);
  process_->WaitOnExit(nullptr);
  EXPECT_EQ(log_.Events(), (std::vector<std::string>{"start g++", "end g++ 0", "start strip",
                                                     "end strip 0", "start upx", "end upx 0",
                                                     "start Привет мир", "end Привет мир 0"}));
}

// The source named with "/" or relative to the current directory is found and compiled where it
// lies.
TEST_F(BuildStepsTest, CompileEntersTheSourceFolderHoweverItIsSpelled) {
  std::string slashes = sourceDir_;
  for (auto& ch : slashes) {
    if (ch == '\\') ch = '/';
  }
  struct Case {
    std::string currentFile;
    std::string enterFirst;  // the current directory before the command
  } const cases[] = {
      {slashes + "/Привет мир.cpp", pathDir_},
      {"Привет мир.cpp", sourceDir_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentFile);
    log_.Clear();
    platform::SetCurrentDir(c.enterFirst);
    AppState.CurrentFile = c.currentFile;

    CompileSource(SourceKind::Cpp, controls_);
    process_->WaitOnExit(nullptr);

    EXPECT_EQ(log_.Calls(),
              std::vector<ToolCall>{
                  Call("g++", PathToolPath("g++"), {"Привет мир.cpp", "-o", "Привет мир.exe"})});
    EXPECT_EQ(platform::CurrentDir(), sourceDir_);
  }
}

}  // namespace
}  // namespace winetest
