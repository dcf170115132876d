// gcc.ini and key_ccpp.ini written back from their windows keep bytes that are not UTF-8 as they
// were.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "app/config_files.h"
#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "tests/support/fake_editor.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

using testsupport::BytesEqual;

class ConfigBytesTest : public WindowTest {};

TEST_F(ConfigBytesTest, SettingsSavedBackKeepAFolderNameThatIsNotUtf8) {
  // A CP1251 folder name, as an older tool may have written it, beside another section.
  const std::string dir = "C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\MinGW";
  const std::string ini =
      "[Other]\r\nKey=\xFF\xFE\r\n[System]\r\nDirGCC=" + dir + "\r\nactiv_compil=3\r\n";
  WriteProgramFile("gcc.ini", ini);
  LoadCompilerSettings();
  ASSERT_EQ(AppState.CompilerDir, dir);
  TForm2 form(&mainWindow);
  Activate(form);  // "Выбрать MINGW" copies the box into CompilerDir
  EXPECT_EQ(AppState.CompilerDir, dir);
  form.Button3->click();
  EXPECT_TRUE(ui.errorReports.isEmpty());
  EXPECT_TRUE(BytesEqual(ini, ReadProgramFile("gcc.ini")));

  // A folder typed anew replaces it as typed.
  Activate(form);
  form.Edit1->setText(QStringLiteral("/opt/новый"));
  form.Button3->click();
  LoadCompilerSettings();
  EXPECT_EQ(AppState.CompilerDir, "/opt/новый");
}

TEST_F(ConfigBytesTest, KeywordsSavedBackKeepBinaryBytesAndDoNotGrow) {
  std::string bytes = "int\r\n\xFF\xFE\x80 bad\r\n";
  bytes += std::string("nul\0inside\r\n", 12);
  for (int i = 0x80; i < 0x100; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\r\n";  // valid UTF-8 among them
  WriteProgramFile("key_ccpp.ini", bytes);
  testsupport::FakeEditor editor;
  TForm4 form(editor, &mainWindow);
  Activate(form);
  ASSERT_EQ(form.ListBox1->count(), 5);
  form.Button2->click();
  EXPECT_TRUE(BytesEqual(bytes, ReadProgramFile("key_ccpp.ini")));

  // Sorting and adding keep them too.
  form.Button1->click();
  form.Edit1->setText(QStringLiteral("zz"));
  form.Button3->click();
  form.Button2->click();
  std::vector<std::string> saved = ReadKeywordFile(ProgramFile("key_ccpp.ini")).entries;
  std::vector<std::string> original = platform::StringList::Split(bytes);
  original.push_back("zz");
  std::sort(saved.begin(), saved.end());
  std::sort(original.begin(), original.end());
  EXPECT_EQ(saved, original);
}

TEST_F(ConfigBytesTest, ExitClosesTheKeywordWindowEvenWhenTheFileCannotBeRead) {
  WriteProgramFile("key_ccpp.ini", "for\r\n");
  testsupport::FakeEditor editor;
  TForm4 form(editor, &mainWindow);
  Activate(form);
  ASSERT_TRUE(MakeUnreadable(ProgramFile("key_ccpp.ini")));
  ui.reportTakesActivation = true;
  form.Button5->click();
  ASSERT_EQ(ui.errorReports.size(), 1);
  EXPECT_TRUE(ui.errorReports[0].startsWith(QStringLiteral("Не удалось открыть файл")));
  EXPECT_FALSE(form.isVisible()) << "the error is reported once and the window closes";
  EXPECT_EQ(editor.completion, std::vector<std::string>{""});
}

}  // namespace
}  // namespace windowtests
