// The program folder, seam and activation helpers shared by the window tests.
#include "tests/windows/window_fixture.h"

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "app/app_state.h"
#include "platform/os_values.h"

namespace windowtests {

// Lets windows run with nobody at the screen. The WindowTest constructor points the global
// AppState at a temporary folder and installs its ui member through SetUi, so questions asked
// through the seam arrive at the overrides here. Those either fail the test and decline, or, for
// directory choices and error reports, leave a record the test can read. The destructor detaches
// the seam and clears AppState again.
std::optional<QString> AnsweringUi::OpenFileName(QWidget*, const FileDialogRequest&) {
  ADD_FAILURE() << "unexpected file-open dialog";
  return std::nullopt;
}

std::optional<QString> AnsweringUi::SaveFileName(QWidget*, const FileDialogRequest&) {
  ADD_FAILURE() << "unexpected file-save dialog";
  return std::nullopt;
}

// The count rises before the queue is checked, so an unexpected question is counted too. Answers
// are used front first: with "/a" and then a null string queued, the first call returns "/a", the
// second cancels and the third fails the test.
std::optional<QString> AnsweringUi::ExistingDirectory(QWidget*) {
  ++directoryQuestions;
  if (directoryAnswers.isEmpty()) {
    ADD_FAILURE() << "unexpected directory chooser";
    return std::nullopt;
  }
  const QString answer = directoryAnswers.takeFirst();
  // Null means cancel; an empty string that is not null is passed on as an answer.
  if (answer.isNull()) return std::nullopt;
  return answer;
}

void AnsweringUi::Message(QWidget*, const QString& text) {
  ADD_FAILURE() << "unexpected message: " << text.toStdString();
}

ErrorReportChoice AnsweringUi::ErrorReport(QWidget* parent, const QString& text) {
  errorReports << text;
  if (reportTakesActivation) {
    // Qt::Dialog makes the box a top-level window in spite of its parent, so it can take the
    // activation. Events are processed after showing and after hiding, so the window sees both
    // changes before the report returns.
    QWidget box(parent, Qt::Dialog);
    box.show();
    QApplication::setActiveWindow(&box);
    QCoreApplication::processEvents();
    box.hide();
    QCoreApplication::processEvents();
  }
  return ErrorReportChoice::Ok;
}

SaveQuestionChoice AnsweringUi::AskSaveChanges(QWidget*, const QString&) {
  ADD_FAILURE() << "unexpected save question";
  return SaveQuestionChoice::Cancel;
}

ExternalChangeChoice AnsweringUi::AskExternalChange(QWidget*, const QString&, bool) {
  ADD_FAILURE() << "unexpected question about a file changed elsewhere";
  return ExternalChangeChoice::Keep;
}

std::optional<int> AnsweringUi::AskLineNumber(QWidget*, int, int) {
  ADD_FAILURE() << "unexpected go-to-line question";
  return std::nullopt;
}

bool AnsweringUi::ConfirmLossySave(QWidget*, const QString&) {
  ADD_FAILURE() << "unexpected question before a lossy save";
  return false;
}

WindowTest::WindowTest() {
  AppState = TAppState{};
  const platform::OsValues& os = platform::NativeValues();
  AppState.OsTag = os.osTag;
  AppState.PathDelim = os.pathDelim;
  AppState.BinSubdir = os.binSubdir;
  AppState.ExePath = folder.file("velmor");
  const std::u8string dir = folder.path().u8string();
  // The trailing delimiter lets ProgramFile simply append a name. The path is copied as UTF-8
  // bytes, whatever the system's narrow encoding.
  AppState.ProgramDir = std::string(dir.begin(), dir.end()) + os.pathDelim;
  AppState.VersionText = kVersionText;
  SetUi(&ui);
}

WindowTest::~WindowTest() {
  // Members are destroyed after this body, so the seam lets go of ui while it still exists.
  SetUi(nullptr);
  AppState = TAppState{};
}

std::string WindowTest::ProgramFile(const std::string& name) const {
  return AppState.ProgramDir + name;
}

void WindowTest::WriteProgramFile(const std::string& name, std::string_view bytes) const {
  testsupport::WriteBytes(folder.path() / name, bytes);
}

std::string WindowTest::ReadProgramFile(const std::string& name) const {
  return testsupport::ReadBytes(folder.path() / name);
}

bool WindowTest::MakeProgramFolderReadOnly() const {
  namespace fs = std::filesystem;
  fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write |
                                     fs::perms::others_write,
                  fs::perm_options::remove);
  // Only a real attempt shows whether the removed bits are enforced. The inner block closes the
  // stream before the probe is looked for and deleted.
  const fs::path probe = folder.path() / "write-probe";
  { std::ofstream out(probe); }
  std::error_code ec;
  if (fs::exists(probe, ec)) {
    fs::remove(probe, ec);
    RestoreProgramFolder();
    return false;
  }
  return true;
}

// Gives back the owner's rights only; write bits taken from group and others stay off.
void WindowTest::RestoreProgramFolder() const {
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
}

bool WindowTest::MakeUnreadable(const std::string& path) const {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::all, fs::perm_options::remove);
  if (!std::ifstream(path, std::ios::binary)) return true;
  // Permissions do not bind a privileged user; reading this file fails for everyone.
  const fs::path failing = "/proc/self/mem";
  std::error_code ec;
  if (!fs::is_regular_file(failing, ec)) return false;
  // A link cannot be created over an existing name, so the file goes first and its contents are
  // lost. create_symlink sets ec anew, so a failed removal shows up as a failed link.
  fs::remove(path, ec);
  fs::create_symlink(failing, path, ec);
  return !ec;
}

void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
}

void Deactivate(QWidget& window, QWidget& other) {
  if (!other.isVisible()) other.show();
  QApplication::setActiveWindow(&other);
  QCoreApplication::processEvents();
  // Checks that the activation really moved, since a test of losing it would otherwise prove
  // nothing.
  EXPECT_FALSE(window.isActiveWindow());
}

}  // namespace windowtests
