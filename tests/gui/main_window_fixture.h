// Starts the real main window (and the other four) with a program folder and command line of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/recording_process.h"
#include "tests/gui/scripted_ui.h"
#include "tests/support/test_support.h"

class TForm1;

namespace testsupport {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // Creates the windows as the program does, the executable being ProgramFolder()/velmor.
  TForm1& Start(const std::vector<std::string>& args = {});
  // Writes the UTF-8 `text` (LF line ends made CR LF) in CP866 to InSources(name), starts with
  // it and shows the window (900 by 500) active with the editor focused. Returns the file's path.
  std::string StartShownWithCp866Source(const std::string& text, const std::string& name);
  // Replaces the window's child process by a recording one.
  // Returns the recording process, owned by the window.
  RecordingProcess& RecordProcesses();

  std::string ProgramFolder() const;  // without a trailing delimiter
  std::string SourceFolder() const;   // a second folder for sources, named with blanks and Cyrillic
  std::string InProgram(const std::string& name) const;
  std::string InSources(const std::string& name) const;

  // The editor's lines.
  std::vector<std::string> EditorLines() const;

  TempDir program_{"velmor-prog"};
  TempDir sources_{"velmor-src"};
  TempDir config_{"velmor-config"};  // the user's configuration folder (recent files)
  ScriptedUi ui_;
  std::vector<std::string> processLog_;
  TForm1* form_ = nullptr;

 private:
  std::filesystem::path savedCwd_;
  QByteArray savedDataHome_;
  QByteArray savedConfigHome_;
};

}  // namespace testsupport
