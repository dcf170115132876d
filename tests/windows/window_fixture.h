// A program folder of the test's own, a stand-in main window and a dialog seam for the window tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

#include "forms/services/ui_seam.h"
#include "tests/support/test_support.h"

namespace windowtests {

// Answers the dialogs the windows open; fails the test on any it does not expect.
class AnsweringUi : public UiSeam {
 public:
  QStringList directoryAnswers;  // one per ExistingDirectory call; a null string cancels
  QStringList errorReports;
  int directoryQuestions = 0;
  // When set, an error report takes the activation away from its window, as a real message box does.
  bool reportTakesActivation = false;

  std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override;
  std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override;
  std::optional<QString> ExistingDirectory(QWidget* parent) override;
  void Message(QWidget*, const QString& text) override;
  ErrorReportChoice ErrorReport(QWidget* parent, const QString& text) override;
  SaveQuestionChoice AskSaveChanges(QWidget*, const QString&) override;
  ExternalChangeChoice AskExternalChange(QWidget*, const QString&, bool) override;
  std::optional<int> AskLineNumber(QWidget*, int, int) override;
  bool ConfirmLossySave(QWidget*, const QString&) override;
};

// Each test gets a fresh AppState whose program lives in a temporary folder, the
// seam above installed, and a hidden widget standing in for the main window.
class WindowTest : public ::testing::Test {
 public:
  WindowTest();
  ~WindowTest() override;

  // The program folder's file of that name.
  std::string ProgramFile(const std::string& name) const;
  void WriteProgramFile(const std::string& name, std::string_view bytes) const;
  std::string ReadProgramFile(const std::string& name) const;

  // Makes the program folder read-only. False when writes are not refused even
  // then (a privileged user, or a system without folder write protection).
  bool MakeProgramFolderReadOnly() const;
  void RestoreProgramFolder() const;
  // Makes the file impossible to read. False when this system offers no way to.
  bool MakeUnreadable(const std::string& path) const;

  testsupport::TempDir folder{"velmor-windows"};
  AnsweringUi ui;
  QWidget mainWindow;
};

// Shows the window and makes it the active window, as the user's click on it does.
void Activate(QWidget& window);
// Another window (the main one) becomes active.
void Deactivate(QWidget& window, QWidget& other);

}  // namespace windowtests
