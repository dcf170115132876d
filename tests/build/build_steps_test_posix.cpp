// Build steps with a recording child process: what is saved, started and awaited, in what order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "buildtools/build_steps.h"
#include "platform/captured_process.h"
#include "platform/errors.h"
#include "platform/os_values.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Stands in for the process that runs the pupil's program. It starts nothing and writes down each
// call that would change something, so a test can compare the exact order of set, start and wait.
class RecordingProcess : public platform::ChildProcess {
 public:
  Log log;
  std::vector<platform::Command> started;
  std::optional<std::size_t> failingStart;  // the start (0, 1, ...) that throws

  void SetCommandLine(const platform::Command& command) override {
    log.push_back("set " + command.text);
    current_ = command;
  }
  void Execute() override {
    log.push_back("start");
    // An empty optional never equals a number, so by default each start succeeds. The index counts
    // successful starts only: one that fails is not added, and a second attempt would fail again.
    if (failingStart == started.size()) throw platform::ProcessError("cannot start");
    // Keeps the command set last, as it was at the moment of the start.
    started.push_back(current_);
  }
  // Calls the idle function once and returns, as if the process had ended during the first round
  // of waiting.
  void WaitOnExit(const std::function<void()>& idle) override {
    log.push_back("wait");
    idle();
  }
  bool AnyRunning() override { return false; }
  void StopAll() override { log.push_back("stop"); }

 private:
  platform::Command current_;
};

// Stands in for the build's tools: records each command; the one numbered
// `failingStart` cannot be started, `failingExit` ends with exit code 1.
class RecordingTools : public platform::ToolRunner {
 public:
  std::vector<platform::Command> ran;
  std::optional<std::size_t> failingStart;
  std::optional<std::size_t> failingExit;
  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    // Taken before the command is added, so the first command has index 0. In a full build that is
    // the compiler, 1 is strip and 2 is upx.
    const std::size_t index = ran.size();
    ran.push_back(command);
    // The command is already recorded at this point, so Texts() shows an attempt that failed to
    // start as well.
    if (failingStart == index) throw platform::ToolStartError("No such file or directory");
    if (failingExit == index) {
      output("prog.cpp:1:1: error: x\n");
      return 1;
    }
    return 0;
  }
  Log Texts() const {
    Log texts;
    for (const auto& c : ran) texts.push_back(c.text);
    return texts;
  }
};

class BuildStepsTest : public ::testing::Test {
 protected:
  BuildStepsTest() : savedCwd_(fs::current_path()) {
    editor_.lines = platform::StringList({"// Привет", "int main() {}"});
    AppState.CurrentFile = dir_.file("prog.cpp");
    AppState.FileLines = std::make_unique<platform::StringList>();
    AppState.ScriptLines.reset();
    AppState.CompilerDir.clear();
    // A value no folder would produce. A step that forgot to compute the prefix would carry it
    // into the commands, where the comparisons would notice it.
    AppState.CompilerBinPrefix = "stale";
    AppState.ProgramDir = "/opt/edu/";
    AppState.CompileRunBatName = platform::LinuxValues().compileRunBatName;
    AppState.RunBatName = platform::LinuxValues().runBatName;
  }
  // This body runs before the members are destroyed, so the process has left the temporary folder
  // by the time dir_ goes away.
  ~BuildStepsTest() override { fs::current_path(savedCwd_); }

  // The callbacks write into the fixture's own members, so one BuildControls can be used for
  // several steps while a test resets tools_ or status_ in between.
  BuildControls Controls(bool strip = false, bool compress = false) {
    return BuildControls{editor_,
                         process_,
                         strip,
                         compress,
                         [this](const std::string& text) { status_.push_back(text); },
                         [this] { ++idles_; },
                         [this](const std::vector<buildtools::ToolStep>& steps) {
                           // Kept because the recorded commands do not tell where a tool is looked
                           // for or which line is shown; those two belong to the step.
                           steps_ = steps;
                           // The real step runner is used with recording tools, so the rule that a
                           // failed tool ends the build is tested here too. The log lines are
                           // dropped.
                           return buildtools::RunToolSteps(steps, tools_, hints_,
                                                           [](const buildtools::LogLine&) {});
                         }};
  }
  // The default content starts with "MZ" and the file is made executable, so that it passes for a
  // program. Tests that need a file which is none write it with WriteBytes instead.
  void WriteProgram(const std::string& name, const std::string& bytes = "MZ program") {
    testsupport::WriteBytes(dir_.path() / name, bytes);
    fs::permissions(dir_.path() / name, fs::perms::owner_all);
  }
  std::string Saved(const std::string& name = "prog.cpp") const {
    return testsupport::ReadBytes(dir_.path() / name);
  }
  static std::string Expected(const std::string& file) {
    return testsupport::ReadBytes(testsupport::DataDir() / "build" / file);
  }

  testsupport::TempDir dir_{"velmor-steps"};
  fs::path savedCwd_;
  testsupport::FakeEditor editor_;
  RecordingProcess process_;
  RecordingTools tools_;
  buildtools::HintTable hints_;
  std::vector<buildtools::ToolStep> steps_;
  Log status_;
  int idles_ = 0;
};

// The editor's two lines as they must lie on disk: one byte for each Cyrillic letter, in code page
// 866, and "\r\n" after both lines, the last one included.
const std::string kSavedSource = "// \x8F\xE0\xA8\xA2\xA5\xE2\r\nint main() {}\r\n";

TEST_F(BuildStepsTest, CompileRunsTheToolsOneAfterAnotherWithoutConsoles) {
  struct Case {
    bool strip, compress;
    Log tail;
  };
  for (const auto& c : std::vector<Case>{
           {false, false, {}},
           {true, false, {"strip prog"}},
           {false, true, {"upx prog"}},
           {true, true, {"strip prog", "upx prog"}},
       }) {
    tools_ = RecordingTools();
    status_.clear();
    // The previous row has already emptied the prefix, so it is spoiled again; otherwise the check
    // at the end of the loop would prove something for the first row alone.
    AppState.CompilerBinPrefix = "stale";
    auto controls = Controls(c.strip, c.compress);
    EXPECT_TRUE(CompileSource(SourceKind::Cpp, controls));

    Log expected{"g++ prog.cpp -o prog"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(tools_.Texts(), expected) << c.strip << c.compress;
    EXPECT_TRUE(process_.log.empty());  // no console window for any tool
    // The status bar gets the compiler's line alone, whatever strip and upx add to the build.
    EXPECT_EQ(status_, Log{"g++ prog.cpp -o prog"});
    // The build enters the source's folder, and that is what lets the commands name their files
    // without a path.
    EXPECT_EQ(fs::current_path(), dir_.path());
    EXPECT_TRUE(testsupport::BytesEqual(kSavedSource, Saved()));
    EXPECT_EQ(AppState.CompilerBinPrefix, "");
  }
}

TEST_F(BuildStepsTest, CompileWithACompilerFolderAndNamesWithBlanks) {
  AppState.CurrentFile = dir_.file("lab 1.c");
  AppState.CompilerDir = "/opt/my mingw";
  auto controls = Controls(true, true);
  CompileSource(SourceKind::C, controls);
  EXPECT_EQ(AppState.CompilerBinPrefix, "/opt/my mingw//bin/");
  // A blank makes quotes necessary in the text, around the tool's path as well as the file names.
  // upx does not come from the compiler's folder and so has no prefix.
  EXPECT_EQ(tools_.Texts(), (Log{"'/opt/my mingw//bin/gcc' -w 'lab 1.c' -o 'lab 1'",
                                 "'/opt/my mingw//bin/strip' 'lab 1'", "upx 'lab 1'"}));
  ASSERT_EQ(tools_.ran.size(), 3u);
  EXPECT_EQ(tools_.ran[0].argv,
            (std::vector<std::string>{"/opt/my mingw//bin/gcc", "-w", "lab 1.c", "-o", "lab 1"}));
  EXPECT_EQ(tools_.ran[1].argv, (std::vector<std::string>{"/opt/my mingw//bin/strip", "lab 1"}));
  // Where each tool is looked for when it cannot be started.
  ASSERT_EQ(steps_.size(), 3u);
  // Shown, the folder has no doubled delimiter; the command keeps the composed one.
  EXPECT_EQ(steps_[0].toolDir, "/opt/my mingw/bin/");
  EXPECT_EQ(steps_[1].toolDir, "/opt/my mingw/bin/");
  EXPECT_EQ(steps_[0].shown, "'/opt/my mingw/bin/gcc' -w 'lab 1.c' -o 'lab 1'");
  EXPECT_EQ(steps_[1].shown, "'/opt/my mingw/bin/strip' 'lab 1'");
  // No folder is given for upx, so a failed start would be reported as looked for in the search
  // paths.
  EXPECT_EQ(steps_[2].toolDir, "");
  EXPECT_EQ(status_, Log{"'/opt/my mingw/bin/gcc' -w 'lab 1.c' -o 'lab 1'"});
}

TEST_F(BuildStepsTest, WarningsOnGiveBothCompilersWallAndWextraAndCLosesItsW) {
  const struct {
    const char* file;
    SourceKind kind;
    const char* line;
  } cases[] = {
      {"lab1.c", SourceKind::C, "gcc -Wall -Wextra lab1.c -o lab1"},
      {"prog.cpp", SourceKind::Cpp, "g++ -Wall -Wextra prog.cpp -o prog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Both rows share the fixture, so the records of the first have to go before the second is
    // compared.
    tools_.ran.clear();
    status_.clear();
    AppState.CurrentFile = dir_.file(c.file);
    auto controls = Controls(false, false);
    controls.compilerWarnings = true;
    CompileSource(c.kind, controls);
    EXPECT_EQ(tools_.Texts(), Log{c.line});
    EXPECT_EQ(status_, Log{c.line});
  }
}

TEST_F(BuildStepsTest, CompileStopsAtTheFailingStep) {
  // No file named yet: the save fails, nothing starts, the status bar is untouched.
  AppState.CurrentFile.clear();
  auto controls = Controls(true, true);
  EXPECT_THROW(CompileSource(SourceKind::Cpp, controls), platform::FileError);
  EXPECT_TRUE(tools_.ran.empty());
  EXPECT_TRUE(status_.empty());

  // A source folder that cannot be entered: nothing is saved or started.
  AppState.CurrentFile = dir_.file("missing/prog.cpp");
  // The folder is entered before anything is saved, so a folder that does not exist gives an
  // InOutError here and not the FileError of a failed save.
  EXPECT_THROW(CompileSource(SourceKind::Cpp, controls), platform::InOutError);
  EXPECT_TRUE(tools_.ran.empty());

  // A compiler that cannot be started, or that fails: strip and upx never run.
  AppState.CurrentFile = dir_.file("prog.cpp");
  tools_.failingStart = 0;
  // A tool that does not start ends in a false result, not an exception. Exceptions are left for
  // what goes wrong before the tools run.
  EXPECT_FALSE(CompileSource(SourceKind::Cpp, controls));
  EXPECT_EQ(tools_.Texts(), (Log{"g++ prog.cpp -o prog"}));
  // Besides emptying the record, this clears failingStart; left set, it would stop the compiler
  // before its exit code could matter.
  tools_ = RecordingTools();
  tools_.failingExit = 0;
  EXPECT_FALSE(CompileSource(SourceKind::Cpp, controls));
  EXPECT_EQ(tools_.Texts(), (Log{"g++ prog.cpp -o prog"}));
  tools_ = RecordingTools();
  // Index 1 is strip. The compiler has succeeded by then, yet the build still counts as failed and
  // upx is not run.
  tools_.failingExit = 1;
  EXPECT_FALSE(CompileSource(SourceKind::Cpp, controls));
  EXPECT_EQ(tools_.Texts(), (Log{"g++ prog.cpp -o prog", "strip prog"}));
  // The source was saved before the first tool ran, so a failed build does not lose the pupil's
  // text.
  EXPECT_TRUE(testsupport::BytesEqual(kSavedSource, Saved()));
}

// With the kind "С" checked on prog.cpp the program would be named prog.c.
TEST_F(BuildStepsTest, NeitherBuildNorScriptTouchesAFileOfTheOutputNameThatIsNoProgram) {
  const std::string pupils = "int main() { return 0; }\r\n";
  struct Case {
    const char* name;
    bool executable;
  };
  // The execute permission must not decide: a source can carry it too, for instance on a mounted
  // drive where every file does.
  for (const Case& c :
       std::vector<Case>{{"prog.c", false}, {"prog.c", true}}) {  // named like a source
    SCOPED_TRACE(std::string(c.name) + (c.executable ? " executable" : ""));
    fs::remove(dir_.path() / "compile_run.sh");
    testsupport::WriteBytes(dir_.path() / c.name, pupils);
    fs::permissions(dir_.path() / c.name, c.executable
                                              ? fs::perms::owner_all
                                              : fs::perms::owner_read | fs::perms::owner_write);
    tools_ = RecordingTools();
    auto controls = Controls(true, true);
    EXPECT_THROW(CompileSource(SourceKind::C, controls), OutputNotProgramError);
    EXPECT_THROW(WriteCompileRunScript(SourceKind::C, controls), OutputNotProgramError);
    EXPECT_TRUE(tools_.ran.empty());
    EXPECT_FALSE(fs::exists(dir_.path() / "compile_run.sh"));
    EXPECT_TRUE(testsupport::BytesEqual(pupils, Saved(c.name)));
  }
  // A folder of that name is no program either.
  AppState.CurrentFile = dir_.file("x.cxx");
  fs::create_directory(dir_.path() / "x.c");
  auto controls = Controls();
  EXPECT_THROW(CompileSource(SourceKind::C, controls), OutputNotProgramError);

  // An earlier program of the same name is replaced as usual.
  AppState.CurrentFile = dir_.file("prog.cpp");
  // Shows the other side of the rule: a file that looks like a program may be replaced, or a
  // second build of the same source would be impossible.
  WriteProgram("prog");
  EXPECT_TRUE(CompileSource(SourceKind::Cpp, controls));
  EXPECT_NO_THROW(WriteCompileRunScript(SourceKind::Cpp, controls));
}

TEST_F(BuildStepsTest, RunStartsTheProgramWithoutSavingOrWaiting) {
  WriteProgram("prog.c");
  auto controls = Controls();
  RunProgram(SourceKind::C, controls);  // prog.cpp as C: the program is prog.c
  // There is no "wait" in the record: the editor goes on while the program runs. The command has
  // "./" in front, the status bar shows the bare name.
  EXPECT_EQ(process_.log, (Log{"set ./prog.c", "start"}));
  ASSERT_EQ(process_.started.size(), 1u);
  EXPECT_EQ(process_.started[0].argv, std::vector<std::string>{"./prog.c"});
  EXPECT_EQ(status_, Log{"prog.c"});
  EXPECT_EQ(fs::current_path(), dir_.path());
  // The source never existed on disk in this test, so its absence shows that running does not
  // save.
  EXPECT_FALSE(fs::exists(dir_.path() / "prog.cpp"));
}

TEST_F(BuildStepsTest, RunWithoutAProgramSaysSoAndStartsNothing) {
  auto controls = Controls();
  RunProgram(SourceKind::Cpp, controls);
  // The second attempt finds a file of the right name that is no program. It gets the same message
  // as a missing one and is not started.
  testsupport::WriteBytes(dir_.path() / "prog.c", "text, not a program");
  RunProgram(SourceKind::C, controls);
  EXPECT_TRUE(process_.log.empty());
  EXPECT_EQ(status_, (Log{"Программа «prog» не найдена. Сначала скомпилируйте её (F9).",
                          "Программа «prog.c» не найдена. Сначала скомпилируйте её (F9)."}));
}

TEST_F(BuildStepsTest, RunWithTheHeaderKindOnlyEntersTheFolder) {
  auto controls = Controls();
  // Without a kind there is no cut, so no program name can be derived; entering the source's
  // folder is all that is left to do.
  RunProgram(std::nullopt, controls);
  EXPECT_EQ(fs::current_path(), dir_.path());
  EXPECT_TRUE(process_.log.empty());
  EXPECT_TRUE(status_.empty());

  AppState.CurrentFile = dir_.file("missing/prog.cpp");
  // Entering the folder comes first here as well, so the failure leaves both the process and the
  // status bar untouched.
  EXPECT_THROW(RunProgram(SourceKind::Cpp, controls), platform::InOutError);
  EXPECT_TRUE(process_.log.empty());
  EXPECT_TRUE(status_.empty());
}

TEST_F(BuildStepsTest, ScriptsAreWrittenIntoTheSourceFolder) {
  AppState.CompilerDir = "/opt/mingw";
  auto controls = Controls(true, false);
  WriteCompileRunScript(SourceKind::Cpp, controls);
  EXPECT_TRUE(testsupport::BytesEqual(Expected("lin_compile_run_cpp_mingw_strip.sh"),
                                      Saved("compile_run.sh")));
  // The source is saved before the script takes its place in FileLines; in the opposite order the
  // script's text would end up in prog.cpp.
  EXPECT_TRUE(testsupport::BytesEqual(kSavedSource, Saved()));
  EXPECT_EQ(AppState.FileLines->Count(), 24u);  // FileLines keeps the script text
  EXPECT_EQ(AppState.ScriptLines, nullptr);
  EXPECT_EQ(AppState.CompilerBinPrefix, "/opt/mingw//bin/");

  // This one takes the cut itself and not the kind. With 2, prog.cpp gives the program name
  // "prog.c", which the expected file is named after.
  WriteRunScript(CutOf(SourceKind::C), controls);
  EXPECT_TRUE(testsupport::BytesEqual(Expected("lin_run_prog_c.sh"), Saved("run.sh")));
  EXPECT_EQ(AppState.ScriptLines, nullptr);
  EXPECT_TRUE(process_.log.empty());
  EXPECT_TRUE(status_.empty());

  StartScript(AppState.RunBatName, controls);
  EXPECT_EQ(process_.log, (Log{"set /bin/sh run.sh", "start"}));
  EXPECT_EQ(process_.started.at(0).argv, (std::vector<std::string>{"/bin/sh", "run.sh"}));
}

TEST_F(BuildStepsTest, ScriptThatCannotBeWrittenIsAnErrorAndNothingStarts) {
  // The script's name taken by a folder.
  fs::create_directory(dir_.path() / "compile_run.sh");
  auto controls = Controls();
  EXPECT_THROW(WriteCompileRunScript(SourceKind::Cpp, controls), platform::FileError);
  // The lines being written are released on the failing path too, so the next script starts from a
  // clean state.
  EXPECT_EQ(AppState.ScriptLines, nullptr);

  // A read-only source folder (root may write anywhere, so it cannot show this).
  if (::geteuid() != 0) {
    // Reading and entering stay allowed, so the step gets into the folder and fails only when it
    // creates the script.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteRunScript(4, controls), platform::FileError);
    // Restored at once, because without the write permission the files in the folder could not be
    // removed afterwards.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(dir_.path() / "run.sh"));
  }
  EXPECT_TRUE(process_.log.empty());
}

// The compile-and-run script read by a real /bin/sh with stand-ins for the
// tools: names full of blanks, quotes and shell syntax arrive unchanged and run nothing.
TEST_F(BuildStepsTest, HostileNamesReachTheToolsUnchanged) {
  const std::string log = dir_.file("tools.log");
  // Writes a tool that logs its own path and each argument in brackets, one line per call. The
  // brackets show where an argument begins and ends, so a name split at a blank would appear as
  // two. The extra lines run after the logging.
  const auto tool = [&](const fs::path& file, const std::string& extra) {
    fs::create_directories(file.parent_path());
    testsupport::WriteBytes(file, "#!/bin/sh\nprintf '[%s]' \"$0\" \"$@\" >> '" + log +
                                      "'\necho >> '" + log + "'\n" + extra);
    fs::permissions(file, fs::perms::owner_all);
  };
  const fs::path compilerDir = dir_.path() / "my tools";
  const fs::path programDir = dir_.path() / "прог папка";
  // The compiler stand-in writes a program that notes that it ran.
  tool(compilerDir / "bin" / "g++",
       "[ \"$1\" = --version ] && exit 0\nprintf '#!/bin/sh\\necho program ran >> \"%s\"\\n' '" +
           log + "' > \"$3\"\nchmod +x \"$3\"\n");
  tool(compilerDir / "bin" / "strip", "");
  tool(programDir / "upx", "");

  // If the shell evaluated this name, the two touch commands would create the files x and y. The
  // quote at the end of the stem would also close a single-quoted string that did not escape it.
  const std::string source = "мой 1 &$(touch x)`touch y`'.cpp";
  const std::string stem = "мой 1 &$(touch x)`touch y`'";
  AppState.CurrentFile = dir_.file(source);
  AppState.CompilerDir = compilerDir.string();
  AppState.ProgramDir = programDir.string() + "/";
  auto controls = Controls(true, true);
  WriteCompileRunScript(SourceKind::Cpp, controls);
  // Changes into the folder first, since the script names its files without a path. The echo
  // supplies the one line of input that the pause at the end waits for; the script's output goes
  // to a file for the last check.
  ASSERT_EQ(std::system(("cd '" + dir_.path().string() +
                         "' && echo | /bin/sh compile_run.sh >script.out 2>&1")
                            .c_str()),
            0);

  const std::string bin = compilerDir.string() + "//bin/";
  // Spells out the whole run in order: the probe, the compiler, strip, upx and then the program.
  // The compiler's folder keeps its doubled slash, because the script uses the composed prefix.
  const std::string expected = "[" + bin + "g++][--version]\n" + "[" + bin + "g++][" + source +
                               "][-o][" + stem + "]\n" + "[" + bin + "strip][" + stem + "]\n" +
                               "[" + programDir.string() + "/upx][" + stem + "]\n" +
                               "program ran\n";
  EXPECT_TRUE(testsupport::BytesEqual(expected, testsupport::ReadBytes(log)));
  EXPECT_FALSE(fs::exists(dir_.path() / "x"));
  EXPECT_FALSE(fs::exists(dir_.path() / "y"));
  // The banners and the pause reach the console as written (the runner makes them UTF-8).
  const std::string shown = testsupport::ReadBytes(dir_.path() / "script.out");
  EXPECT_NE(shown.find("\x84\xAB\xEF \xAF\xE0\xAE\xA4\xAE\xAB\xA6\xA5\xAD\xA8\xEF"),
            std::string::npos);
}

}  // namespace
