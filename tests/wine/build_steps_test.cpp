// The direct compile, run and compile-and-run through CreateProcess with stand-in tools: names,
// folders, order, which start is waited for, and that a wait means the child started last.
#include "buildtools/build_steps.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/app_state.h"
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

  // While a wait is on: a held tool found running is noted and let go, so the wait can end.
  std::function<void()> ReleaseHeld(std::vector<std::string>& waitedFor) {
    return [this, &waitedFor] {
      for (const char* tool : {"gcc", "g++", "strip", "upx"}) {
        if (log_.Held(tool) && log_.Running(tool)) {
          waitedFor.emplace_back(tool);
          log_.Release(tool);
        }
      }
    };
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

// Each tool starts only after the previous one has ended; the compiler is waited for, and the
// last tool is still running when the command returns.
TEST_F(BuildStepsTest, DirectCompileWaitsForEachToolBeforeTheNext) {
  struct Case {
    bool strip, compress;
    std::vector<std::string> waitedFor;    // held and running while the command waited
    std::vector<std::string> leftRunning;  // held and running after the command returned
    std::vector<std::string> events;
  } const cases[] = {
      {true,
       true,
       {"g++", "strip"},
       {"upx"},
       {"start g++", "end g++ 0", "start strip", "end strip 0", "start upx", "end upx 0"}},
      {true, false, {"g++"}, {"strip"}, {"start g++", "end g++ 0", "start strip", "end strip 0"}},
      {false, true, {"g++"}, {"upx"}, {"start g++", "end g++ 0", "start upx", "end upx 0"}},
      {false, false, {"g++"}, {}, {"start g++", "end g++ 0"}},
  };
  UseSource("Привет мир.cpp");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.strip ? "strip " : "") + (c.compress ? "upx" : ""));
    log_.Clear();
    controls_.strip = c.strip;
    controls_.compress = c.compress;
    for (const char* tool : {"g++", "strip", "upx"}) log_.Hold(tool);
    std::vector<std::string> waitedFor;
    controls_.idle = ReleaseHeld(waitedFor);

    CompileSource(SourceKind::Cpp, controls_);
    std::vector<std::string> leftRunning;
    process_->WaitOnExit(ReleaseHeld(leftRunning));

    EXPECT_EQ(waitedFor, c.waitedFor);
    EXPECT_EQ(leftRunning, c.leftRunning);
    EXPECT_EQ(log_.Events(), c.events);
    for (const char* tool : {"g++", "strip", "upx"}) log_.Release(tool);
  }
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

// What cannot be started fails with ProcessError, after the steps before it are done.
TEST_F(BuildStepsTest, StartFailuresAndTheHeaderKind) {
  UseSource("Привет мир.cpp");
  platform::SetCurrentDir(pathDir_);
  EXPECT_THROW(RunProgram(SourceKind::Cpp, controls_), platform::ProcessError);  // not compiled
  RunProgram(std::nullopt, controls_);
  EXPECT_EQ(platform::CurrentDir(), sourceDir_);  // the folder is entered all the same

  AppState.CompilerDir = sourceDir_;  // no bin\g++ there
  EXPECT_THROW(CompileSource(SourceKind::Cpp, controls_), platform::ProcessError);
  EXPECT_TRUE(platform::FileExists(SourcePath("Привет мир.cpp")));  // saved before

  process_->SetCommandLine({});
  EXPECT_THROW(process_->Execute(), platform::ProcessError);
  process_->WaitOnExit(nullptr);
  EXPECT_TRUE(log_.Events().empty());
}

// Compile-and-run: compile, wait for whatever the component started last, run.
TEST_F(BuildStepsTest, CompileAndRunWaitsForTheToolStartedLast) {
  struct Case {
    bool strip, compress;
    std::vector<std::string> waitedFor;  // by the wait between compiling and running
  } const cases[] = {{true, true, {"upx"}}, {true, false, {"strip"}}, {false, false, {}}};
  UseSource("Привет мир.cpp");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.strip ? "strip " : "") + (c.compress ? "upx" : ""));
    log_.Clear();
    controls_.strip = c.strip;
    controls_.compress = c.compress;
    std::vector<std::string> waitedFor;
    controls_.idle = ReleaseHeld(waitedFor);  // nothing held while compiling
    if (!c.waitedFor.empty()) log_.Hold(c.waitedFor.front());

    CompileSource(SourceKind::Cpp, controls_);
    process_->WaitOnExit(controls_.idle);
    RunProgram(SourceKind::Cpp, controls_);
    process_->WaitOnExit(nullptr);

    EXPECT_EQ(waitedFor, c.waitedFor);
    const auto events = log_.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "start Привет мир");  // only after the last tool ended
    EXPECT_EQ(events.back(), "end Привет мир 0");
  }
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
