// Start-up of the main window: the command-line file, the designed state, the two files beside the program.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/app_state.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::DataDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Starts the main window over prepared folders and checks what the widgets and the program state
// show afterwards. A test that needs files writes them first, beside the program or in the source
// folder, and then calls Start, because start-up reads them. The returned form gives the widgets,
// AppState holds the opened file and the compiler settings, and ui_ collects error reports and
// save requests. Two tests go on to save, which tries the name kept at start-up against the disk.
class StartupTest : public testsupport::MainWindowTest {};

TEST_F(StartupTest, WithoutArgumentShowsTheDesignedWindow) {
  TForm1& form = Start();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Brenholt"));
  EXPECT_FALSE(form.RadioButton1->isChecked());
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_FALSE(form.RadioButton3->isChecked());
  EXPECT_TRUE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.CheckBox2->isChecked());
  EXPECT_EQ(form.SynEdit1->LineCount(), 0u);
  EXPECT_EQ(form.Label1->text(), QStringLiteral("  [Версия 0.28.1]  "));
  EXPECT_EQ(AppState.CurrentFile, "");
  EXPECT_EQ(AppState.FileExt, "");
  // With no file the folder part is empty, so FileDir is the bare delimiter and not an empty
  // string.
  EXPECT_EQ(AppState.FileDir, AppState.PathDelim);
  EXPECT_EQ(AppState.ProgramDir, ProgramFolder() + AppState.PathDelim);
  EXPECT_EQ(AppState.CompilerDir, "");
  EXPECT_EQ(AppState.CompilerMode, 0);
  EXPECT_TRUE(ui_.errorReports.empty());
  EXPECT_TRUE(form.Button4->isHidden());
  EXPECT_TRUE(form.Button1->isHidden());
  EXPECT_TRUE(form.SpeedButton7->isHidden());
}

TEST_F(StartupTest, OpensTheCommandLineFileFromCp866) {
  const std::string file = InSources("hello.cpp");
  WriteBytes(file, ReadBytes(DataDir() / "gui/hello866.cpp"));
  TForm1& form = Start({file, "ignored-second-argument"});
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(file));
  ASSERT_EQ(EditorLines(), (std::vector<std::string>{"// Привет, мир", "#include <iostream>",
                                                      "int main() { return 0; }"}));
  EXPECT_EQ(AppState.FileDir, SourceFolder() + "/");
  // Opening a file also moves the process into its folder, so relative paths used later resolve
  // from there.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::u8path(SourceFolder()));
  EXPECT_FALSE(form.SynEdit1->isModified());
}

// Only ".c" and ".h" select their own button; everything else falls back to C++. "PROG.CPP",
// "a.hpp" and "noext" therefore all expect 2.
TEST_F(StartupTest, ChoosesTheFileKindFromTheExactExtension) {
  struct Case {
    const char* name;
    int checked;  // 1 C, 2 C++, 3 header
  } cases[] = {{"a.c", 1}, {"a.cpp", 2}, {"a.h", 3}, {"PROG.CPP", 2}, {"a.hpp", 2}, {"noext", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = InSources(c.name);
    WriteBytes(file, "x\r\n");
    // Start runs again for each case, so the form reference has to be taken anew inside the loop.
    TForm1& form = Start({file});
    EXPECT_EQ(form.RadioButton1->isChecked(), c.checked == 1);
    EXPECT_EQ(form.RadioButton2->isChecked(), c.checked == 2);
    EXPECT_EQ(form.RadioButton3->isChecked(), c.checked == 3);
    EXPECT_EQ(EditorLines(), std::vector<std::string>{"x"});
  }
}

// The title stays the designed one because nothing was opened, yet CurrentFile is set, so saving
// has a target and creates the file without a save request.
TEST_F(StartupTest, MissingFileKeepsItsNameAndSavesWithoutAsking) {
  const std::string file = InSources("new.c");
  TForm1& form = Start({file});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Brenholt"));
  EXPECT_EQ(AppState.CurrentFile, file);
  EXPECT_EQ(AppState.FileExt, ".c");
  EXPECT_EQ(AppState.FileDir, SourceFolder() + "/");
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_TRUE(ui_.errorReports.empty());

  form.SynEdit1->SetWholeText("int x;");
  form.SpeedButton4Click();
  EXPECT_TRUE(ui_.saveRequests.empty());
  // The text was set without a line end; saving ends the last line with CR LF.
  EXPECT_TRUE(BytesEqual("int x;\r\n", ReadBytes(std::filesystem::u8path(file))));
}

TEST_F(StartupTest, BareFileNameLeavesFileDirAsTheDelimiter) {
  std::filesystem::current_path(std::filesystem::u8path(SourceFolder()));
  WriteBytes("a.cpp", "int a;\r\n");
  TForm1& form = Start({"a.cpp"});
  EXPECT_EQ(AppState.FileDir, AppState.PathDelim);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("a.cpp"));
  EXPECT_EQ(EditorLines(), std::vector<std::string>{"int a;"});
}

// Opening changes the working folder to "sub". A name kept as "sub/a.cpp" would then point to
// "sub/sub/a.cpp", so CurrentFile has to be absolute before the save.
TEST_F(StartupTest, RelativeNameWithFolderStillNamesTheSameFileAfterOpening) {
  std::filesystem::current_path(std::filesystem::u8path(SourceFolder()));
  std::filesystem::create_directory("sub");
  WriteBytes("sub/a.cpp", "int a;\r\n");
  TForm1& form = Start({"sub/a.cpp"});
  EXPECT_EQ(AppState.CurrentFile, SourceFolder() + "/sub/a.cpp");
  form.SynEdit1->SetWholeText("int b;");
  form.SpeedButton4Click();
  EXPECT_TRUE(ui_.errorReports.empty());
  EXPECT_TRUE(BytesEqual("int b;\r\n", ReadBytes(std::filesystem::u8path(SourceFolder()) / "sub/a.cpp")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(SourceFolder()) / "sub/sub"));
}

TEST_F(StartupTest, LoadsTheKeywordListAndTheCompilerSettings) {
  // The byte order mark must not stick to "while". The blank line and the second "for" stay as
  // entries, while the final line end adds none, which gives four.
  WriteBytes(InProgram("key_ccpp.ini"), "\xEF\xBB\xBFwhile\r\nfor\r\n\r\nfor\r\n");
  WriteBytes(InProgram("gcc.ini"), "[system]\r\ndirgcc=\"C:\\MinGW\"\r\nactiv_compil=3\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.SynEdit1->CompletionItems(),
            (std::vector<std::string>{"while", "for", "", "for"}));
  EXPECT_EQ(AppState.CompilerDir, "C:\\MinGW");
  EXPECT_EQ(AppState.CompilerMode, 3);
}

TEST_F(StartupTest, WithoutKeywordFileCompletionOffersOneEmptyEntry) {
  TForm1& form = Start();
  // A missing list yields one empty string, not an empty vector.
  EXPECT_EQ(form.SynEdit1->CompletionItems(), std::vector<std::string>{""});
}

// A link to /proc/self/mem is a regular file that exists and fails to read, even for root.
void MakeUnreadable(const std::string& file) {
  std::filesystem::create_symlink("/proc/self/mem", std::filesystem::u8path(file));
}

TEST_F(StartupTest, UnreadableKeywordFileIsReportedAndTheRestOfStartUpSkipped) {
  MakeUnreadable(InProgram("key_ccpp.ini"));
  // These settings are readable on purpose: the empty CompilerDir and mode 0 below show that
  // start-up stopped before reaching them.
  WriteBytes(InProgram("gcc.ini"), "[System]\r\nDirGCC=/opt/mingw\r\nactiv_compil=3\r\n");
  TForm1& form = Start();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  EXPECT_TRUE(ui_.errorReports[0].startsWith(QStringLiteral("Не удалось открыть файл")));
  EXPECT_TRUE(ui_.errorReports[0].endsWith(QStringLiteral(
      ".\n\nНажмите «OK», чтобы продолжить (данные могут быть повреждены).\n"
        "Нажмите «Прервать», чтобы завершить программу.")));
  // The version caption is set after the keywords are read, so the label keeps its designed text.
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Label1"));
  EXPECT_EQ(AppState.VersionText, "");
  EXPECT_EQ(AppState.CompilerDir, "");
  EXPECT_EQ(AppState.CompilerMode, 0);
  EXPECT_TRUE(form.isEnabled());
}

TEST_F(StartupTest, UnreadableSettingsFileIsReportedAndReleased) {
  MakeUnreadable(InProgram("gcc.ini"));
  TForm1& form = Start();
  ASSERT_EQ(ui_.errorReports.size(), 1u);
  // The settings are read after the caption is set, so this failure leaves the version visible.
  EXPECT_EQ(form.Label1->text(), QStringLiteral("  [Версия 0.28.1]  "));
  EXPECT_EQ(AppState.CompilerMode, 0);
  // The pointer must be null again even though reading failed halfway.
  EXPECT_EQ(AppState.SettingsIni, nullptr);
}

}  // namespace
