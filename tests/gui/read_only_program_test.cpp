// A program folder the pupil cannot write (a lab's install): first.cpp, gcc.ini and key_ccpp.ini go
// to the user's own folder; and a build whose compiler cannot start says so and offers the settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <filesystem>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/click_radio_button.h"
#include "forms/main_window/unit1.h"
#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "forms/windows/window_refs.h"
#include "tests/gui/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::DataDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

fs::path P(const std::string& utf8) { return fs::u8path(utf8); }

class ReadOnlyProgramTest : public testsupport::MainWindowTest {
 protected:
  // Makes the program's folder one the test's user cannot write. Modes do not
  // bind root, who gets a folder no one can create files in instead (the
  // unprivileged run of the tests checks the real read-only folder).
  void MakeProgramFolderReadOnly() {
    if (::geteuid() == 0) {
      AppState.ExePath = "/proc/1/velmor";
      AppState.ProgramDir = "/proc/1/";
    } else {
      ASSERT_EQ(::chmod(ProgramFolder().c_str(), 0555), 0);
      locked_ = true;
    }
  }
  ~ReadOnlyProgramTest() override {
    if (locked_) ::chmod(ProgramFolder().c_str(), 0755);
  }
  bool locked_ = false;
};

TEST_F(ReadOnlyProgramTest, TheUsersOwnCopiesTakeWhatCannotGoBesideTheProgram) {
  const bool root = ::geteuid() == 0;
  // An administrator's starter file, copied for the pupil (seen where the folder holds it).
  if (!root) WriteBytes(P(InProgram("first.cpp")), "// admin\r\n");
  TForm1& form = Start();
  MakeProgramFolderReadOnly();
  const std::string user = AppState.UserConfigDir;
  ASSERT_EQ(user.rfind(config_.file(""), 0), 0u) << user;

  form.Action(QStringLiteral("MenuItem25"))->trigger();
  EXPECT_EQ(AppState.CurrentFile, user + "first.cpp");
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(user + "first.cpp"));
  if (root) {
    EXPECT_TRUE(BytesEqual(ReadBytes(DataDir() / "gui/first.cpp"), ReadBytes(P(user + "first.cpp"))));
  } else {
    EXPECT_EQ(ReadBytes(P(user + "first.cpp")), "// admin\r\n");
  }
  // The pupil's edits are saved in the pupil's copy, and the next "1" opens it.
  form.SynEdit1->SetWholeText("// моё");
  form.SpeedButton4Click();
  form.SpeedButton10->click();
  EXPECT_EQ(form.SynEdit1->WholeText(), "// моё\r\n");
  EXPECT_TRUE(ui_.errorReports.empty()) << ui_.errorReports.front().toStdString();

  // The settings window saves into the user's gcc.ini and says where.
  Form2->RadioButton2->setChecked(true);
  Form2->Edit1->setText(QStringLiteral("/home/pupil/mingw"));
  Form2->Button3->click();
  EXPECT_TRUE(ui_.errorReports.empty()) << ui_.errorReports.front().toStdString();
  EXPECT_NE(ReadBytes(P(user + "gcc.ini")).find("DirGCC=/home/pupil/mingw"), std::string::npos);
  EXPECT_TRUE(Form2->LabelSavePlace->text().contains(QString::fromStdString(user + "gcc.ini")))
      << Form2->LabelSavePlace->text().toStdString();

  // The keyword list window saves into the user's key_ccpp.ini.
  Form4->Button2Click();
  EXPECT_TRUE(fs::exists(P(user + "key_ccpp.ini")));
  EXPECT_FALSE(fs::exists(P(InProgram("gcc.ini"))));
  EXPECT_FALSE(fs::exists(P(InProgram("key_ccpp.ini"))));
}

TEST_F(ReadOnlyProgramTest, ABuildWhoseCompilerCannotStartSaysWhereItLookedAndOffersTheSettings) {
  WriteBytes(P(InSources("a.cpp")), "int main(){}\r\n");
  TForm1& form = Start({InSources("a.cpp")});
  AppState.CompilerDir = program_.file("no such mingw");
  AppState.CompilerMode = 3;
  form.RadioButton2->setChecked(true);
  const char* savedPath = std::getenv("PATH");
  const std::string saved = savedPath ? savedPath : "";
  // No compiler anywhere, not even on the search path, to take in place of the settings' one.
  ::setenv("PATH", program_.file("empty path").c_str(), 1);
  form.SpeedButton1Click();
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(ui_.compilerQuestions.size(), 1u);
  const std::string text = ui_.compilerQuestions[0].toStdString();
  for (const std::string& part : {std::string("«g++»"), AppState.CompilerDir + "/bin",
                                  std::string("Открыть окно настроек?")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // A compiler that starts and reports errors is no missing compiler.
  ui_.compilerQuestions.clear();
  AppState.CompilerDir.clear();
  ::setenv("PATH", "/bin:/usr/bin", 1);
  form.SynEdit1->SetWholeText("int main( {");
  form.SpeedButton1Click();
  ::setenv("PATH", saved.c_str(), 1);
  if (std::system("g++ --version >/dev/null 2>&1") == 0) {
    EXPECT_TRUE(ui_.compilerQuestions.empty());
  }
}

// Settings that name a compiler folder no longer there: the build takes the compiler it finds,
// says so once with its result, and keeps it in the pupil's own gcc.ini for the next start.
TEST_F(ReadOnlyProgramTest, ABuildTakesTheFoundCompilerWhenTheSettingsNameNoneThatWorks) {
  WriteBytes(P(InSources("a.cpp")), "int main(){}\r\n");
  TForm1& form = Start({InSources("a.cpp")});
  MakeProgramFolderReadOnly();
  const std::string user = AppState.UserConfigDir;
  AppState.CompilerDir = program_.file("gone mingw");
  AppState.CompilerMode = 3;
  form.RadioButton2->setChecked(true);
  const char* savedPath = std::getenv("PATH");
  const std::string saved = savedPath ? savedPath : "";
  ::setenv("PATH", "/usr/bin:/bin", 1);
  form.SpeedButton1Click();
  const QString first = form.StatusBarText();
  form.SpeedButton1Click();
  const QString second = form.StatusBarText();
  ::setenv("PATH", saved.c_str(), 1);

  EXPECT_TRUE(ui_.compilerQuestions.empty());
  EXPECT_TRUE(first.startsWith(
      QStringLiteral("Компилятор в настройках не выбран: взят найденный /usr/bin (")))
      << first.toStdString();
  EXPECT_TRUE(first.endsWith(QStringLiteral("Готово."))) << first.toStdString();
  EXPECT_EQ(second, QStringLiteral("Готово."));
  EXPECT_EQ(AppState.CompilerDir, "");
  EXPECT_EQ(AppState.CompilerMode, 1);
  const std::string ini = ReadBytes(P(user + "gcc.ini"));
  EXPECT_NE(ini.find("DirGCC=\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("activ_compil=1"), std::string::npos) << ini;
}

}  // namespace
