// The compile, run and script commands' steps: enter the source folder, save, compose, start.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "buildtools/build_lines.h"
#include "buildtools/build_log.h"
#include "platform/child_process.h"

class EditorPort;

// What the main window's controls give a build command.
struct BuildControls {
  EditorPort& editor;                                 // SynEdit1
  platform::ChildProcess& process;                    // ProcessUTF8_1
  bool strip = false;                                 // CheckBox1 "Очистить"
  bool compress = false;                              // CheckBox2 "Сжать"
  std::function<void(const std::string&)> setStatus;  // StatusBar1's simple text
  std::function<void()> idle;                         // called while a tool is waited for
  // Runs the compile's tools with their output captured and shows the lines;
  // gives the outcome. Unset: RunToolSteps on this thread with the real tools,
  // the lines going nowhere.
  std::function<buildtools::BuildOutcome(const std::vector<buildtools::ToolStep>&)> runTools;
  bool holdAfterRun = false;  // the run command's console stays open after the program
  std::string runInput{};     // the run command's program reads this file, not the keyboard
  bool compilerWarnings =
      false;  // the compile line asks for warnings ("Предупреждения компилятора")
  // A build for the debugger: line information, no optimisation, and neither strip
  // nor upx, whatever the boxes say.
  bool debugBuild = false;
};

// A build would write its program over a file (or folder) of that name that is
// not a program, such as a source file when the other file kind is checked.
class OutputNotProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OutputNotProgramError when `outputName` (in the current directory)
// exists and is not a program, or is named like a source or text file; the file
// is not touched. Nothing of that name, or a program, passes.
void CheckOutputName(const std::string& outputName);

// The status-bar text of the run command when there is no program to run.
std::string ProgramMissingText(const std::string& outputName);

struct PreparedNames {
  std::string sourceName;
  std::string stem;
};

// Enters the directory part of CurrentFile, takes the source name, saves the
// editor's text (SaveCurrentFile), computes the stem with the cut and refreshes
// AppState.CompilerBinPrefix. Errors propagate.
PreparedNames PrepareBuild(int cut, EditorPort& editor);

// Compiles the current file (status bar: the compile line), then strip and upx
// as the boxes say, with no console windows and their output captured
// (controls.runTools); each tool runs only when the one before it succeeded.
// Refuses before anything starts when the output name is taken by a file that
// is not a program (OutputNotProgramError). True when the program was built.
bool CompileSource(SourceKind kind, BuildControls& controls);

// Enters the source folder, then (for C or C++; nullopt is the header kind, which
// stops there) shows the program's file name and starts it, held open after
// its end when `holdAfterRun` says so, with `runInput` as its standard input when
// set. No wait. When no program of that name exists the status bar says so
// (ProgramMissingText) and nothing starts. True when the program was started.
bool RunProgram(std::optional<SourceKind> kind, BuildControls& controls);

// The program the run command starts for `kind` (beside CurrentFile), as it lies on disk.
struct ProgramOnDisk {
  bool exists = false;           // a program of that name is there
  bool olderThanSource = false;  // it was written before the source file was last written
};
ProgramOnDisk ProgramOnDiskFor(SourceKind kind);

// PrepareBuild, then compose the compile-and-run (run) script and write it in
// CP866 into the source folder under AppState.CompileRunBatName (RunBatName),
// with the system's script line ends. The compile script first checks the
// output name as CompileSource does. Starting the script is the handler's step (StartScript).
void WriteCompileRunScript(SourceKind kind, BuildControls& controls);
void WriteRunScript(int cut, BuildControls& controls);

// Sets the script's name as the command line and starts it; no wait.
void StartScript(const std::string& scriptName, BuildControls& controls);
