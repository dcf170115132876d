// Folders named with Cyrillic letters, blanks and characters cmd treats specially, the stand-in
// tools placed in them, and AppState filled as the program fills it on Windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buildtools/build_steps.h"
#include "platform/child_process.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"
#include "tests/wine/wine_support.h"

namespace winetest {

class BuildFixture : public ::testing::Test {
 protected:
  BuildFixture();
  ~BuildFixture() override;

  // CurrentFile := the source folder + "\" + name; the editor holds a small program.
  void UseSource(const std::string& name);
  // CompilerDir := the folder whose bin holds gcc, g++ and strip (empty: the search path).
  void UseCompilerDir(bool on);

  // Where each tool is expected to be taken from.
  std::string CompilerToolPath(const std::string& tool) const;  // gcc, g++, strip
  std::string PathToolPath(const std::string& tool) const;      // found on PATH
  std::string ProgramUpxPath() const;                           // ProgramDir + "upx"
  std::string SourcePath(const std::string& fileName) const;

  // Each stand-in writes its calls here; the test program's children inherit the variables.
  testsupport::TempDir temp_{"velmor-wine"};
  std::string sourceDir_;    // the pupil's folder
  std::string programDir_;   // ProgramDir, with its trailing delimiter
  std::string pathDir_;      // gcc, g++, strip, upx found by the command search
  std::string compilerDir_;  // CompilerDir; its bin holds gcc, g++, strip
  ToolLog log_;
  ScopedEnv path_;
  testsupport::FakeEditor editor_;
  std::unique_ptr<platform::ChildProcess> process_;
  BuildControls controls_;

 private:
  std::string savedDir_;
};

}  // namespace winetest
