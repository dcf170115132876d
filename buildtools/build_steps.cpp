// The build commands' steps: composed lines handed to the child process or written as scripts.
#include "buildtools/build_steps.h"

#include <memory>
#include <vector>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "buildtools/save_file.h"
#include "buildtools/script_lines.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/string_list.h"

namespace {

void EnterSourceFolder(const platform::OsValues& os) {
  platform::SetCurrentDir(platform::DirectoryPart(AppState.CurrentFile, os.pathStyle));
}

void ShowStatus(const BuildControls& controls, const std::string& text) {
  if (controls.setStatus) controls.setStatus(text);
}

void Wait(BuildControls& controls) {
  controls.process.WaitOnExit(controls.idle ? controls.idle : [] {});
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
  AppState.FileLines->SetText(EncodeCp866(AppState.ScriptLines->Text(os.scriptLineEnd)));
  AppState.FileLines->SaveToFile(fileName, os.scriptLineEnd);
}

}  // namespace

PreparedNames PrepareBuild(int cut, EditorPort& editor) {
  const auto& os = platform::NativeValues();
  EnterSourceFolder(os);
  PreparedNames names;
  names.sourceName = buildtools::SourceNameOf(AppState.CurrentFile, os);
  SaveCurrentFile(editor);
  names.stem = buildtools::StemOf(names.sourceName, cut);
  AppState.CompilerBinPrefix = buildtools::CompilerBinPrefixOf(AppState.CompilerDir, os);
  return names;
}

void CompileSource(SourceKind kind, BuildControls& controls) {
  const auto& os = platform::NativeValues();
  const PreparedNames names = PrepareBuild(CutOf(kind), controls.editor);
  const std::string& prefix = AppState.CompilerBinPrefix;
  const platform::Command compile =
      buildtools::CompileCommand(kind, prefix, names.sourceName, names.stem, os);
  ShowStatus(controls, compile.text);
  Start(controls, compile);
  Wait(controls);
  if (controls.strip) {
    Wait(controls);
    Start(controls, buildtools::StripCommand(prefix, names.stem, os));
  }
  if (controls.compress) {
    // Waits for strip when it was started: the tools never overlap.
    Wait(controls);
    Start(controls, buildtools::CompressCommand(names.stem, os));
  }
}

void RunProgram(std::optional<SourceKind> kind, BuildControls& controls) {
  const auto& os = platform::NativeValues();
  EnterSourceFolder(os);
  const std::string sourceName = buildtools::SourceNameOf(AppState.CurrentFile, os);
  if (!kind) return;
  const std::string stem = buildtools::StemOf(sourceName, CutOf(*kind));
  ShowStatus(controls, buildtools::OutputNameOf(stem, os));
  platform::Command run = buildtools::RunCommand(stem, os);
  run.hold = controls.holdAfterRun;
  Start(controls, run);
}

void WriteCompileRunScript(SourceKind kind, BuildControls& controls) {
  const PreparedNames names = PrepareBuild(CutOf(kind), controls.editor);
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

void WriteRunScript(int cut, BuildControls& controls) {
  const PreparedNames names = PrepareBuild(cut, controls.editor);
  WriteScript(AppState.RunBatName,
              buildtools::RunScriptLines(names.stem, platform::NativeValues()));
}

void StartScript(const std::string& scriptName, BuildControls& controls) {
  Start(controls, buildtools::ScriptCommand(scriptName, platform::NativeValues()));
}
