// The folders, stand-ins and AppState of the Windows build tests.
#include "tests/wine/build_fixture.h"

#include "app/app_state.h"
#include "platform/files.h"
#include "platform/os_values.h"

namespace winetest {
namespace {

std::string Joined(const testsupport::TempDir& temp, const char* name) { return temp.file(name); }

}  // namespace

BuildFixture::BuildFixture()
    : sourceDir_(Joined(temp_, "Мои программы & 100%")),
      programDir_(Joined(temp_, "Редактор (1) ^x & y%") + "\\"),
      pathDir_(Joined(temp_, "Инструменты на пути")),
      compilerDir_(Joined(temp_, "MinGW 1% ъ")),
      log_(temp_.file("calls.log")),
      path_("PATH", pathDir_ + ";" + GetEnv("PATH").value_or("")),
      process_(platform::MakeConsoleProcess(programDir_)),
      controls_{editor_, *process_, false, false, nullptr, nullptr, nullptr},
      savedDir_(platform::CurrentDir()) {
  const std::string standIn = HelperPath("stand_in_tool.exe");
  MakeFolder(sourceDir_);
  MakeFolder(programDir_);
  MakeFolder(pathDir_);
  MakeFolder(compilerDir_);
  MakeFolder(compilerDir_ + "\\bin");
  for (const char* tool : {"gcc", "g++", "strip", "upx"}) {
    CopyFileTo(standIn, PathToolPath(tool));
  }
  // No upx goes here; its copies lie in pathDir_ and programDir_, so the logged path tells which
  // was taken.
  for (const char* tool : {"gcc", "g++", "strip"}) CopyFileTo(standIn, CompilerToolPath(tool));
  CopyFileTo(standIn, ProgramUpxPath());

  const auto& os = platform::WindowsValues();
  AppState.OsTag = os.osTag;
  AppState.PathDelim = os.pathDelim;
  AppState.BinSubdir = os.binSubdir;
  AppState.CompileRunBatName = os.compileRunBatName;
  AppState.RunBatName = os.runBatName;
  AppState.ProgramDir = programDir_;
  AppState.CompilerDir.clear();
  AppState.CompilerBinPrefix.clear();
  AppState.FileLines = std::make_unique<platform::StringList>();
  AppState.ScriptLines.reset();
  editor_.lines = platform::StringList({"// Привет", "int main() { return 0; }"});
}

BuildFixture::~BuildFixture() {
  // Nothing may stay running in the folders about to be removed.
  for (const char* tool : {"gcc", "g++", "strip", "upx"}) log_.Release(tool);
  process_->WaitOnExit(nullptr);
  // Windows does not remove a folder that is a process's current directory, and temp_ is destroyed
  // only after this body.
  platform::SetCurrentDir(savedDir_);
  AppState.CurrentFile.clear();
  AppState.CompilerDir.clear();
}

// Sets the path only; no source is written to disk here.
void BuildFixture::UseSource(const std::string& name) { AppState.CurrentFile = SourcePath(name); }

void BuildFixture::UseCompilerDir(bool on) { AppState.CompilerDir = on ? compilerDir_ : ""; }

std::string BuildFixture::CompilerToolPath(const std::string& tool) const {
  return compilerDir_ + "\\bin\\" + tool + ".exe";
}

std::string BuildFixture::PathToolPath(const std::string& tool) const {
  return pathDir_ + "\\" + tool + ".exe";
}

// programDir_ already ends with its delimiter, so none is added.
std::string BuildFixture::ProgramUpxPath() const { return programDir_ + "upx.exe"; }

std::string BuildFixture::SourcePath(const std::string& fileName) const {
  return sourceDir_ + "\\" + fileName;
}

}  // namespace winetest
