// The build commands' steps: composed lines handed to the child process or written as scripts.
#include "buildtools/build_steps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "buildtools/save_file.h"
#include "buildtools/script_lines.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/program_file.h"
#include "platform/string_list.h"

namespace {

// Turns the current source file into a captured build, a started program or a script on disk.
// Building and script writing both go through PrepareBuild, which changes the process's current
// directory, saves the editor and refreshes the compiler prefix; the steps after it use names
// relative to that directory. CompileSource then gives a list of tools to a runner and takes its
// outcome, while RunProgram and StartScript hand one command to the child process. AppState
// carries the path, prefix and script text between the steps, so the prefix may be read only after
// PrepareBuild.
void EnterSourceFolder(const platform::OsValues& os) {
  platform::SetCurrentDir(platform::DirectoryPart(AppState.CurrentFile, os.pathStyle));
}

// The callback is optional; calling an empty std::function would throw, hence the test.
void ShowStatus(const BuildControls& controls, const std::string& text) {
  if (controls.setStatus) controls.setStatus(text);
}

void Start(BuildControls& controls, const platform::Command& command) {
  controls.process.SetCommandLine(command);
  controls.process.Execute();
}

// Composes the script in a fresh ScriptLines and writes it, in CP866, through
// FileLines into the current directory. ScriptLines is released also on failure.
void WriteScript(const std::string& fileName, std::vector<std::string> lines) {
  const auto& os = platform::NativeValues();
  AppState.ScriptLines = std::make_unique<platform::StringList>(std::move(lines));
  struct Release {
    ~Release() { AppState.ScriptLines.reset(); }
  } release;
  // The lines are joined with the system's line end and encoded first, so FileLines holds CP866
  // bytes from here on, not the composed text.
  AppState.FileLines->SetText(EncodeCp866(AppState.ScriptLines->Text(os.scriptLineEnd)));
  AppState.FileLines->SaveToFile(fileName, os.scriptLineEnd);
}

// Extensions of files a pupil writes or reads, never of a program.
bool NamedLikeText(const std::string& name) {
  static constexpr std::array<std::string_view, 24> kTextExtensions{
      "c",  "cpp", "cxx", "cc",   "c++", "h",   "hpp",  "hxx", "hh", "txt", "bat", "cmd",
      "sh", "ini", "htm", "html", "md",  "csv", "json", "xml", "in", "out", "dat", "log"};
  // Only the part after the last dot counts, in either letter case: "Prog.CPP" gives "cpp" and is
  // text-like, "prog.cpp.exe" gives "exe" and is not. A name without a dot never is.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kTextExtensions.begin(), kTextExtensions.end(), ext) != kTextExtensions.end();
}

}  // namespace

void CheckOutputName(const std::string& outputName) {
  const platform::ProgramFileState state = platform::ProgramFileStateOf(outputName);
  if (state == platform::ProgramFileState::Missing) return;
  // Passing the program test is not enough: an existing "main.cpp" is refused even if it looks
  // runnable, so a build cannot replace a pupil's source.
  if (state == platform::ProgramFileState::Program && !NamedLikeText(outputName)) return;
  throw OutputNotProgramError("Сборка не начата: программа получила бы имя «" + outputName +
                              "», а такой файл уже есть и это не программа. Он не тронут. "
                              "Проверьте тип файла (С или С++).");
}

std::string ProgramMissingText(const std::string& outputName) {
  return "Программа «" + outputName + "» не найдена. Сначала скомпилируйте её (F9).";
}

PreparedNames PrepareBuild(int cut, EditorPort& editor) {
  const auto& os = platform::NativeValues();
  EnterSourceFolder(os);
  PreparedNames names;
  names.sourceName = buildtools::SourceNameOf(AppState.CurrentFile, os);
  // Saving comes before any tool is composed, so the compiler reads what the editor shows. If it
  // throws, the caller stops with the folder already changed and the prefix not yet refreshed.
  SaveCurrentFile(editor);
  names.stem = buildtools::StemOf(names.sourceName, cut);
  AppState.CompilerBinPrefix = buildtools::CompilerBinPrefixOf(AppState.CompilerDir, os);
  return names;
}

bool CompileSource(SourceKind kind, BuildControls& controls) {
  const auto& os = platform::NativeValues();
  const PreparedNames names = PrepareBuild(CutOf(kind), controls.editor);
  const std::string& prefix = AppState.CompilerBinPrefix;
  buildtools::CompileOptions options;
  options.warnings = controls.compilerWarnings;
  options.debugInfo = controls.debugBuild;
  const platform::Command compile =
      buildtools::CompileCommand(kind, prefix, names.sourceName, names.stem, os, options);
  // The lines run as composed; shown, the bin folder has no doubled delimiter.
  const std::string shownPrefix = buildtools::ShownBinPrefixOf(AppState.CompilerDir, os);
  auto step = [&](const platform::Command& command, const std::string& toolDir) {
    return buildtools::ToolStep{command, toolDir,
                                buildtools::ShownLineOf(command, prefix, shownPrefix, os)};
  };
  ShowStatus(controls, step(compile, shownPrefix).shown);
  // The name is relative, so this check needs the folder PrepareBuild entered, and it must come
  // before the first tool, which would already overwrite the file. The status bar shows the
  // compile line by now, even when this throws.
  CheckOutputName(buildtools::OutputNameOf(names.stem, os));
  // The compile step must stay first: RunToolSteps sets compilerNotStarted only for the front
  // step. Strip goes before upx because it works on the plain executable, not a packed one. Both
  // boxes checked give three steps; with debugBuild there is just this one.
  std::vector<buildtools::ToolStep> steps{step(compile, shownPrefix)};
  if (controls.strip && !controls.debugBuild)
    steps.push_back(step(buildtools::StripCommand(prefix, names.stem, os), shownPrefix));
  // upx is named without a folder: the system's search finds it.
  if (controls.compress && !controls.debugBuild) steps.push_back(step(buildtools::CompressCommand(names.stem, os), ""));
  if (controls.runTools) return controls.runTools(steps).built;
  // Without runTools the lines are thrown away and only the built flag is used, so an empty hint
  // table is enough.
  static const buildtools::HintTable kNoHints;
  return buildtools::RunToolSteps(steps, platform::CapturedToolRunner(), kNoHints,
                                  [](const buildtools::LogLine&) {})
      .built;
}

bool RunProgram(std::optional<SourceKind> kind, BuildControls& controls) {
  const auto& os = platform::NativeValues();
  EnterSourceFolder(os);
  const std::string sourceName = buildtools::SourceNameOf(AppState.CurrentFile, os);
  if (!kind) return false;
  const std::string stem = buildtools::StemOf(sourceName, CutOf(*kind));
  const std::string outputName = buildtools::OutputNameOf(stem, os);
  // Looked up relative to the folder entered above. A missing file and a file that is not a
  // program both end here with the same text.
  if (platform::ProgramFileStateOf(outputName) != platform::ProgramFileState::Program) {
    ShowStatus(controls, ProgramMissingText(outputName));
    return false;
  }
  ShowStatus(controls, outputName);
  // Hold and input are set on the command before Start, which hands it over whole.
  platform::Command run = buildtools::RunCommand(stem, os);
  run.hold = controls.holdAfterRun;
  run.input = controls.runInput;
  Start(controls, run);
  return true;
}

// Leaves the current directory alone, unlike RunProgram, and therefore builds the program's path
// from the source's directory part.
ProgramOnDisk ProgramOnDiskFor(SourceKind kind) {
  const auto& os = platform::NativeValues();
  const std::string source = AppState.CurrentFile;
  std::string program = buildtools::OutputNameOf(
      buildtools::StemOf(buildtools::SourceNameOf(source, os), CutOf(kind)), os);
  const std::string dir = platform::DirectoryPart(source, os.pathStyle);
  if (!dir.empty()) program = dir + os.pathDelim + program;
  ProgramOnDisk state;
  state.exists = platform::ProgramFileStateOf(program) == platform::ProgramFileState::Program;
  if (!state.exists) return state;
  std::error_code error;
  const auto programTime = std::filesystem::last_write_time(std::filesystem::u8path(program), error);
  // The error_code overload reports a failure instead of throwing. An unreadable time on either
  // file gives "exists, not older", so a program is called outdated only when both times are
  // known.
  if (error) return state;
  const auto sourceTime = std::filesystem::last_write_time(std::filesystem::u8path(source), error);
  if (error) return state;
  // Equal times count as up to date, which can happen where the file system stores coarse
  // timestamps.
  state.olderThanSource = programTime < sourceTime;
  return state;
}

void WriteCompileRunScript(SourceKind kind, BuildControls& controls) {
  const PreparedNames names = PrepareBuild(CutOf(kind), controls.editor);
  // Checked before anything is written, so a refusal leaves any earlier script as it was, though
  // the editor's text is already saved.
  CheckOutputName(buildtools::OutputNameOf(names.stem, platform::NativeValues()));
  buildtools::CompileScriptInput input;
  input.kind = kind;
  input.compilerBinPrefix = AppState.CompilerBinPrefix;
  input.sourceName = names.sourceName;
  input.stem = names.stem;
  input.programDir = AppState.ProgramDir;
  input.strip = controls.strip;
  input.compress = controls.compress;
  WriteScript(AppState.CompileRunBatName,
              buildtools::CompileRunScriptLines(input, platform::NativeValues()));
}

// Composed from the stem alone with no compile line, so the output name is not checked here.
void WriteRunScript(int cut, BuildControls& controls) {
  const PreparedNames names = PrepareBuild(cut, controls.editor);
  WriteScript(AppState.RunBatName,
              buildtools::RunScriptLines(names.stem, platform::NativeValues()));
}

void StartScript(const std::string& scriptName, BuildControls& controls) {
  Start(controls, buildtools::ScriptCommand(scriptName, platform::NativeValues()));
}
