// The settings window: stored modes across a restart, the location buttons, "..." and saving.
#include "forms/windows/unit2.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <iostream>
#include <filesystem>
#include <optional>

#include "app/app_state.h"
#include "app/config_files.h"
#include "forms/main_window/click_radio_button.h"
#include "platform/ini_file.h"
#include "platform/os_values.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

// "@" at the start of an expected directory stands for the program's folder.
std::string Expand(const std::string& dir) {
  // "@MinGW" becomes ProgramDir followed directly by "MinGW", with no separator put between them.
  // Other values, the empty one included, come back unchanged.
  return dir.starts_with('@') ? AppState.ProgramDir + dir.substr(1) : dir;
}

// Follows the compiler choice between gcc.ini, the global AppState and the settings window.
// LoadCompilerSettings fills AppState from the file, creating a TForm2 shows it, activating the
// form may still move the check, and Button3 writes the state back. AppState outlives the forms,
// so a test that creates several of them starts from whatever the last one left unless it resets
// or sets the values. ReadGccIni looks at the saved file on its own, apart from the window, to
// confirm what was really stored.
class SettingsWindowTest : public WindowTest {
 protected:
  // The compiler buttons, by name: which one is checked ("" when none is).
  static std::string CheckedLocation(const TForm2& form) {
    std::string checked;
    // The names of all checked buttons are joined, so two checked at once give a text that equals
    // no single expected name and the comparison fails.
    for (const QRadioButton* b : {form.RadioButton1, form.RadioButton6, form.RadioButton2}) {
      if (b->isChecked()) checked += b->objectName().toStdString();
    }
    return checked;
  }

  struct Stored {
    std::string dir;
    long long mode;
  };
  Stored ReadGccIni() const {
    // The file is opened anew on each call, and the fallbacks are values that no test expects, so
    // a key that was not written shows up as a failure.
    const platform::IniFile ini(ProgramFile("gcc.ini"));
    return {ini.ReadString("System", "DirGCC", "<missing>"),
            static_cast<long long>(ini.ReadInt64("System", "activ_compil", -999))};
  }
};

TEST_F(SettingsWindowTest, StoredModeIsShownSavedAndReadBackAfterRestart) {
  struct Case {
    const char* name;
    std::optional<std::string> gccIni;  // nullopt: no file beside the program
    long long mode;                     // CompilerMode after start-up
    std::string dir;                    // CompilerDir once the window exists, and in its box
    const char* checkedAfterCreate;
    const char* checkedAfterActivate;
  };
  // Without a file the mode stays 0, while a file whose mode is absent or not a number gives 1.
  // Section and key names are found in any case. Mode 2 disregards the stored directory and points
  // to MinGW in the program's folder, wherever the file says it was before. Mode 7 fits no button:
  // the first one is shown as checked, but 7 is kept and saved again.
  const Case cases[] = {
      {"no gcc.ini", std::nullopt, 0, "", "RadioButton1", "RadioButton1"},
      {"section without mode", "[System]\r\nDirGCC=/opt/gcc\r\n", 1, "/opt/gcc", "RadioButton1",
       "RadioButton1"},
      {"mode is a word", "[System]\r\nDirGCC=\r\nactiv_compil=two\r\n", 1, "", "RadioButton1",
       "RadioButton1"},
      {"built-in, stored elsewhere", "[system]\ndirgcc=/old/place/MinGW\nACTIV_COMPIL=2\n", 2,
       "@MinGW", "RadioButton6", "RadioButton6"},
      // Creation leaves the chosen directory alone; the first showing checks "Выбрать MINGW".
      {"chosen directory", "[System]\r\nDirGCC=/opt/mingw\r\nactiv_compil=3\r\n", 3, "/opt/mingw",
       "RadioButton1", "RadioButton2"},
      {"chosen directory in quotes", "[System]\r\nDirGCC=\"/opt/my mingw\"\r\nactiv_compil=3\r\n",
       3, "/opt/my mingw", "RadioButton1", "RadioButton2"},
      {"unknown mode", "[Other]\r\nx=1\r\n[System]\r\nDirGCC=/opt/x\r\nactiv_compil=7\r\n", 7,
       "/opt/x", "RadioButton1", "RadioButton1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case saves a gcc.ini at its end, which the case without a file must not find.
    std::filesystem::remove(ProgramFile("gcc.ini"));
    if (c.gccIni) WriteProgramFile("gcc.ini", *c.gccIni);
    // AppState is global, so the values are wiped to make sure that those seen below come from
    // this case's file.
    AppState.CompilerDir.clear();
    AppState.CompilerMode = 0;
    LoadCompilerSettings();
    ASSERT_EQ(AppState.CompilerMode, c.mode);

    TForm2 form(&mainWindow);
    // For the built-in mode it is the creation of the window that replaces the loaded
    // "/old/place/MinGW" with the program's own folder.
    EXPECT_EQ(AppState.CompilerDir, Expand(c.dir));
    EXPECT_EQ(form.Edit1->text().toStdString(), Expand(c.dir));
    EXPECT_EQ(CheckedLocation(form), c.checkedAfterCreate);

    Activate(form);
    EXPECT_EQ(CheckedLocation(form), c.checkedAfterActivate);
    // Checking RadioButton2 copies the box into CompilerDir. The directory survives because the
    // box was filled with it when the form was created.
    EXPECT_EQ(AppState.CompilerDir, Expand(c.dir));
    EXPECT_EQ(form.Edit1->text().toStdString(), Expand(c.dir));
    // Showing the window must not turn a stored mode into the one that belongs to the checked
    // button: 7 stays 7 although RadioButton1 is checked.
    EXPECT_EQ(AppState.CompilerMode, c.mode);

    form.Button3->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(ui.errorReports.isEmpty());
    const Stored stored = ReadGccIni();
    EXPECT_EQ(stored.dir, Expand(c.dir));
    EXPECT_EQ(stored.mode, c.mode);

    // The next start reads what was saved.
    AppState.CompilerDir.clear();
    AppState.CompilerMode = 0;
    LoadCompilerSettings();
    TForm2 restarted(&mainWindow);
    EXPECT_EQ(AppState.CompilerMode, c.mode);
    EXPECT_EQ(AppState.CompilerDir, Expand(c.dir));
  }
}

TEST_F(SettingsWindowTest, LocationButtonsSetDirectoryAndMode) {
  TForm2 form(&mainWindow);
  Activate(form);

  form.RadioButton6->click();
  EXPECT_EQ(AppState.CompilerMode, 2);
  EXPECT_EQ(AppState.CompilerDir, AppState.ProgramDir + "MinGW");
  EXPECT_EQ(form.Edit1->text().toStdString(), AppState.ProgramDir + "MinGW");

  form.RadioButton1->click();
  EXPECT_EQ(AppState.CompilerMode, 1);
  EXPECT_EQ(AppState.CompilerDir, "");
  EXPECT_EQ(form.Edit1->text(), QString());

  // RadioButton1 has just emptied the box, so the directory that RadioButton2 takes over can only
  // be this typed one.
  form.Edit1->setText(QStringLiteral("/typed/mingw"));
  form.RadioButton2->click();
  EXPECT_EQ(AppState.CompilerDir, "/typed/mingw");
  EXPECT_EQ(AppState.CompilerMode, 1) << "only \"...\" chooses mode 3";

  // Typed after the choice: it is what "Сохранить" puts into effect and stores.
  form.Edit1->setText(QStringLiteral("/typed/later"));
  // Typing alone does not touch CompilerDir; the text waits in the box until Button3 copies it and
  // then saves.
  EXPECT_EQ(AppState.CompilerDir, "/typed/mingw");
  form.Button3->click();
  EXPECT_EQ(AppState.CompilerDir, "/typed/later");
  const Stored stored = ReadGccIni();
  EXPECT_EQ(stored.dir, "/typed/later");
  EXPECT_EQ(stored.mode, 1);
}

TEST_F(SettingsWindowTest, ChoosingADirectoryChecksChosenLocation) {
  struct Case {
    const char* name;
    void (*before)(TForm2&);
  };
  // The two starting points leave different states, mode 1 with an empty directory and mode 2 with
  // the program's MinGW. The chosen folder has to replace both.
  const Case cases[] = {
      {"from the default", [](TForm2& f) { f.RadioButton1->click(); }},
      {"from the built-in", [](TForm2& f) { f.RadioButton6->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm2 form(&mainWindow);
    Activate(form);
    c.before(form);
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    ui.directoryAnswers.push_back(QStringLiteral("/opt/chosen mingw"));
    form.Button2->click();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("/opt/chosen mingw"));
    EXPECT_EQ(AppState.CompilerDir, "/opt/chosen mingw");
    EXPECT_EQ(AppState.CompilerMode, 3);
    EXPECT_EQ(CheckedLocation(form), "RadioButton2");
  }
  // One question for each of the two cases.
  EXPECT_EQ(ui.directoryQuestions, 2);
}

TEST_F(SettingsWindowTest, CancelledChooserStillChoosesModeThree) {
  TForm2 form(&mainWindow);
  Activate(form);
  form.RadioButton6->click();
  // Qt's directory dialog returns a null string when the user cancels, and this answer plays that
  // part.
  ui.directoryAnswers.push_back(QString());
  form.Button2->click();
  // The mode becomes 3 whatever the chooser returns. The checked button, the directory and the box
  // change only with a real answer, so here they still show the built-in choice, and saving stores
  // mode 3 together with that directory.
  EXPECT_EQ(AppState.CompilerMode, 3);
  EXPECT_EQ(CheckedLocation(form), "RadioButton6");
  EXPECT_EQ(AppState.CompilerDir, AppState.ProgramDir + "MinGW");
  EXPECT_EQ(form.Edit1->text().toStdString(), AppState.ProgramDir + "MinGW");

  form.Button3->click();
  const Stored stored = ReadGccIni();
  EXPECT_EQ(stored.mode, 3);
  EXPECT_EQ(stored.dir, AppState.ProgramDir + "MinGW");
}

TEST_F(SettingsWindowTest, EncodingButtonsChangeNothingStored) {
  TForm2 form(&mainWindow);
  Activate(form);
  EXPECT_TRUE(form.RadioButton3->isChecked());
  form.RadioButton5->click();
  EXPECT_TRUE(form.RadioButton5->isChecked());
  // Buttons exclude each other only under the same parent, and the encoding buttons sit in Panel1,
  // so checking one of them leaves the compiler choice alone.
  EXPECT_TRUE(form.RadioButton1->isChecked()) << "the encodings are a group of their own";
  EXPECT_EQ(AppState.CompilerMode, 0);
  form.Button3->click();

  const std::string text = ReadProgramFile("gcc.ini");
  // The raw text is searched instead of a certain key, so an encoding stored under any name would
  // be noticed.
  EXPECT_EQ(text.find("UTF8"), std::string::npos) << text;
  EXPECT_EQ(text.find("CP"), std::string::npos) << text;
  const Stored stored = ReadGccIni();
  EXPECT_EQ(stored.dir, "");
  EXPECT_EQ(stored.mode, 0);

  Activate(form);  // shown again: the choice is kept, with no effect
  EXPECT_TRUE(form.RadioButton5->isChecked());
}

TEST_F(SettingsWindowTest, CloseAndSaveEndTheModalShowing) {
  struct Case {
    const char* name;
    // A pointer to member lets the table name the button before any form exists; it is applied to
    // each case's own form.
    QPushButton* TForm2::*button;
    bool writesFile;
  };
  const Case cases[] = {{"Закрыть", &TForm2::Button1, false}, {"Сохранить", &TForm2::Button3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the file gone beforehand, its presence at the end tells whether this button wrote it.
    std::filesystem::remove(ProgramFile("gcc.ini"));
    TForm2 form(&mainWindow);
    bool wasModal = false;
    // exec() does not return until the dialog ends, so the clicks are queued first and run inside
    // its event loop. The modal state has to be noted there too, as it is over once exec()
    // returns.
    QTimer::singleShot(0, &form, [&] {
      wasModal = QApplication::activeModalWidget() == &form;
      form.RadioButton6->click();
      (form.*c.button)->click();
    });
    form.exec();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(AppState.CompilerMode, 2) << "changes stay in force, saved or not";
    EXPECT_EQ(std::filesystem::exists(ProgramFile("gcc.ini")), c.writesFile);
  }
}

TEST_F(SettingsWindowTest, FailedSaveReportsAndKeepsTheWindowOpen) {
  struct Case {
    const char* name;
    bool (*prepare)(SettingsWindowTest&);  // false: this system cannot set the case up
  };
  const Case cases[] = {
      {"read-only program folder", [](SettingsWindowTest& t) { return t.MakeProgramFolderReadOnly(); }},
      {"gcc.ini is a folder",
       [](SettingsWindowTest& t) {
         // No gcc.ini exists at this point, so the folder takes the name that the save needs for
         // its file.
         return std::filesystem::create_directory(t.ProgramFile("gcc.ini"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.errorReports.clear();
    TForm2 form(&mainWindow);
    Activate(form);
    form.RadioButton6->click();
    form.Edit1->setText(QStringLiteral("/typed"));
    if (!c.prepare(*this)) {
      std::cout << "[ SKIPPED  ] " << c.name << ": writes are not refused here\n";
      continue;
    }
    form.Button3->click();
    // Permissions are given back before the checks, since a failing ASSERT leaves the test at once
    // and the next case has to create a folder here.
    RestoreProgramFolder();
    ASSERT_EQ(ui.errorReports.size(), 1);
    EXPECT_TRUE(ui.errorReports[0].startsWith(QStringLiteral("Не удалось создать файл")))
        << ui.errorReports[0].toStdString();
    EXPECT_TRUE(ui.errorReports[0].endsWith(QStringLiteral(
        ".\n\nНажмите «OK», чтобы продолжить (данные могут быть повреждены).\n"
        "Нажмите «Прервать», чтобы завершить программу.")));
    EXPECT_TRUE(form.isVisible());
    // The typed folder takes effect before the file is written, so it stays in force although the
    // save failed.
    EXPECT_EQ(AppState.CompilerDir, "/typed");
    EXPECT_EQ(AppState.CompilerMode, 2);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("/typed"));
    // A failed save must not leave its ini object behind in the global state.
    EXPECT_EQ(AppState.SettingsIni, nullptr);
  }
}

TEST_F(SettingsWindowTest, DesignedLayout) {
  TForm2 form(&mainWindow);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройки"));
  EXPECT_EQ(form.minimumSize(), QSize(442, 353));
  EXPECT_EQ(form.maximumSize(), QSize(442, 353));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  // The mask joins three flags, so the check fails if even one of them is set.
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                     Qt::WindowContextHelpButtonHint));

  struct Control {
    const char* name;
    QString text;
    QRect place;  // an empty rectangle: only the position is designed
  };
  const Control controls[] = {
      {"Label1", QStringLiteral("Компилятор MINGW:"), QRect(16, 16, 0, 0)},
      {"RadioButton1", QStringLiteral("По умолчанию MINGW"), QRect(16, 40, 150, 19)},
      {"RadioButton6", QStringLiteral("Встроенный MINGW"), QRect(16, 64, 133, 19)},
      {"RadioButton2", QStringLiteral("Выбрать MINGW"), QRect(16, 88, 112, 19)},
      {"Edit1", QString(), QRect(16, 112, 360, 23)},
      {"Button2", QStringLiteral("..."), QRect(384, 104, 48, 41)},
      {"Label3", QStringLiteral("Открывать файл в кодировке:"), QRect(16, 144, 0, 0)},
      {"Panel1", QString(), QRect(16, 168, 192, 81)},
      {"RadioButton3", QStringLiteral("CP866"), QRect(8, 8, 0, 0)},
      {"RadioButton4", QStringLiteral("CP1251"), QRect(8, 32, 0, 0)},
      {"RadioButton5", QStringLiteral("UTF8"), QRect(8, 56, 0, 0)},
      {"Button3", QStringLiteral("Сохранить"), QRect(184, 264, 123, 33)},
      {"Button1", QStringLiteral("Закрыть"), QRect(309, 264, 123, 33)},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    const auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    // Positions count from the control's parent: RadioButton3 at (8, 8) is measured inside Panel1,
    // not from the window's corner.
    EXPECT_EQ(w->pos(), c.place.topLeft());
    if (qobject_cast<const QRadioButton*>(w) && !c.place.isEmpty()) {
      // A wider stand-in font may widen a radio button, never narrow it.
      EXPECT_GE(w->width(), c.place.width());
      EXPECT_EQ(w->height(), c.place.height());
    } else if (!c.place.isEmpty()) {
      EXPECT_EQ(w->size(), c.place.size());
    }
    // Edit1 and Panel1 are neither labels nor buttons, so their text stays empty here, as the
    // table expects.
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(form.RadioButton3->parentWidget(), form.Panel1);

  for (const QLabel* label : {form.Label1, form.Label3}) {
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  }

  const char* tabOrder[] = {"Button1", "RadioButton1", "RadioButton2", "Edit1",
                            "Button2", "Button3",      "RadioButton3", "RadioButton4",
                            "RadioButton5", "RadioButton6"};
  QWidget* w = form.Button1;
  for (const char* name : tabOrder) {
    EXPECT_EQ(w->objectName().toStdString(), name);
    do {
      // The focus chain is a ring that also holds widgets the Tab key passes over, such as labels,
      // so the loop goes on to the next one that accepts Tab. After the last name it takes one
      // more step, whose result is not compared.
      w = w->nextInFocusChain();
    } while (!(w->focusPolicy() & Qt::TabFocus));
  }
}

}  // namespace
}  // namespace windowtests

namespace windowtests {
namespace {

// The tool chains found are offered, and taking one puts it into effect as the matching
// choice would; with nothing found the list says so and takes nothing.
TEST_F(SettingsWindowTest, FoundCompilersAreOfferedAndTaken) {
  testsupport::TempDir tools("velmor tools");
  const platform::OsValues& os = platform::NativeValues();
  // An empty file is enough, since the search goes by the program's name, which carries the
  // platform's suffix for executables.
  testsupport::WriteBytes(tools.path() / ("gcc" + os.exeSuffix), "");
  const char* saved = std::getenv("PATH");
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv changes the variable.
  const std::string savedPath = saved ? saved : "";
  // The destructor puts PATH back even when an ASSERT leaves the test early, so later tests do not
  // search the temporary folder.
  struct RestorePath {
    std::string value;
    ~RestorePath() { ::setenv("PATH", value.c_str(), 1); }
  } restore{savedPath};

  ::setenv("PATH", tools.path().string().c_str(), 1);
  // The starting values differ from the expected ones, so mode 1 and the empty directory below can
  // only come from taking the found entry.
  AppState.CompilerDir = "/somewhere";
  AppState.CompilerMode = 3;
  TForm2 form(&mainWindow);
  // Called directly, so the search runs with the changed PATH without the window being shown.
  form.FormActivate();
  ASSERT_TRUE(form.Button4->isEnabled());
  EXPECT_TRUE(form.ComboBoxFound->currentText().contains(QString::fromStdString(tools.path().string())));
  form.Button4->click();
  // A compiler reached through PATH needs no directory of its own, so taking it equals the choice
  // of RadioButton1.
  EXPECT_EQ(AppState.CompilerMode, 1);
  EXPECT_EQ(AppState.CompilerDir, "");
  EXPECT_EQ(CheckedLocation(form), "RadioButton1");
  EXPECT_TRUE(form.LabelSavePlace->text().endsWith(QString::fromStdString(ProgramFile("gcc.ini"))))
      << form.LabelSavePlace->text().toStdString();

  ::setenv("PATH", (tools.path() / "empty").string().c_str(), 1);
  // PATH now names a folder that was never created. Activating again repeats the search, and the
  // earlier find must not remain on offer.
  form.FormActivate();
  EXPECT_FALSE(form.Button4->isEnabled());
  EXPECT_EQ(form.ComboBoxFound->currentText(), QStringLiteral("не найдено"));
}

}  // namespace
}  // namespace windowtests
