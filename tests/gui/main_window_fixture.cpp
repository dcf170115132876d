/*
 * Gives each GUI test an isolated copy of the program's surroundings and takes it down again. The
 * constructor redirects the user folders and the dialog seam, Start then creates the windows and
 * keeps the main one in form_, and the helpers work on that window. RecordProcesses and
 * EditorLines therefore need a Start before them. The environment, the working directory, AppState
 * and the dialog seam belong to the whole process, so the destructor has to put them back for the
 * next test.
 */
#include "tests/gui/main_window_fixture.h"

#include <QApplication>
#include <QTest>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/app_theme.h"
#include "forms/windows/window_refs.h"

namespace testsupport {

// The initializers read the old working directory and configuration folder before the body
// overwrites the variable.
MainWindowTest::MainWindowTest()
    : savedCwd_(std::filesystem::current_path()), savedConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
  // What the program remembers per user goes to a folder of the test's own.
  qputenv("XDG_CONFIG_HOME", config_.path().string().c_str());
  SetUi(&ui_);
  // The name must match the one in SourceFolder(), which only builds the path.
  std::filesystem::create_directory(sources_.path() / u8"мои программы");
  // Recovery copies go to the user's data folder: a folder of the test's own.
  savedDataHome_ = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(program_.file("user-data")));
}

// The order matters. Discard is set first so that a modified text cannot hold up closing, and the
// windows go while ui_ is still installed to answer them. The temporary folders are members,
// removed after this body, when the working directory has already been moved back out of them.
MainWindowTest::~MainWindowTest() {
  ui_.saveAnswer = SaveQuestionChoice::Discard;
  DestroyApplicationWindows();
  // The theme is the application's: the next test starts with the system's again.
  ResetThemeForTesting();
  AppState = TAppState{};
  SetUi(nullptr);
  std::filesystem::current_path(savedCwd_);
  qputenv("XDG_DATA_HOME", savedDataHome_);
  // qgetenv gives an empty array for an unset variable, so empty is restored as unset.
  if (savedConfigHome_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", savedConfigHome_);
  }
}

// May be called again within one test; form_ then points to the newest window.
TForm1& MainWindowTest::Start(const std::vector<std::string>& args) {
  CreateApplicationWindows(InProgram("velmor"), args);
  form_ = Form1;
  return *form_;
}

std::string MainWindowTest::StartShownWithCp866Source(const std::string& text,
                                                      const std::string& name) {
  std::string crlf;
  // Expects bare LF: a CR LF already in the text would become CR CR LF.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string file = InSources(name);
  WriteBytes(std::filesystem::u8path(file), EncodeCp866(crlf));
  TForm1& form = Start({file});
  form.resize(900, 500);
  form.show();
  form.activateWindow();
  form.SynEdit1->setFocus();
  // EXPECT, because ASSERT needs a function returning void.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  return file;
}

RecordingProcess& MainWindowTest::RecordProcesses() {
  // The reference is taken before the move, since the window owns the process afterwards.
  auto process = std::make_unique<RecordingProcess>(&processLog_);
  RecordingProcess& recording = *process;
  form_->SetProcessForTesting(std::move(process));
  return recording;
}

// Copies the bytes one by one, as u8string() may yield char8_t, which does not convert to
// std::string.
std::string MainWindowTest::ProgramFolder() const {
  const auto u8 = program_.path().u8string();
  return std::string(u8.begin(), u8.end());
}

std::string MainWindowTest::SourceFolder() const { return sources_.file("мои программы"); }

std::string MainWindowTest::InProgram(const std::string& name) const { return program_.file(name); }

std::string MainWindowTest::InSources(const std::string& name) const {
  return SourceFolder() + "/" + name;
}

std::vector<std::string> MainWindowTest::EditorLines() const {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < form_->SynEdit1->LineCount(); ++i)
    lines.push_back(form_->SynEdit1->Line(i));
  return lines;
}

}  // namespace testsupport
