// The compile, run and script commands' steps: enter the source folder, save, compose, start.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "buildtools/build_lines.h"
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
  bool holdAfterRun = false;  // the run command's console stays open after the program
};

struct PreparedNames {
  std::string sourceName;
  std::string stem;
};

// Enters the directory part of CurrentFile, takes the source name, saves the
// editor's text (SaveCurrentFile), computes the stem with the cut and refreshes
// AppState.CompilerBinPrefix. Errors propagate.
PreparedNames PrepareBuild(int cut, EditorPort& editor);

// Compiles the current file (status bar: the compile line; waited for), then
// starts strip and upx as the boxes say, each after the previous tool has ended
// and neither waited for. Errors propagate; what was started stays started.
void CompileSource(SourceKind kind, BuildControls& controls);

// Enters the source folder, then (for C or C++; nullopt is the header kind, which
// stops there) shows the program's file name and starts it, held open after
// its end when `holdAfterRun` says so. No wait.
void RunProgram(std::optional<SourceKind> kind, BuildControls& controls);

// PrepareBuild, then compose the compile-and-run (run) script and write it in
// CP866 into the source folder under AppState.CompileRunBatName (RunBatName),
// with the system's script line ends. Starting the script is the handler's step (StartScript).
void WriteCompileRunScript(SourceKind kind, BuildControls& controls);
void WriteRunScript(int cut, BuildControls& controls);

// Sets the script's name as the command line and starts it; no wait.
void StartScript(const std::string& scriptName, BuildControls& controls);
