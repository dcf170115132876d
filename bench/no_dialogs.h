// A dialog seam for the benchmarks that answers every dialog at once, so nothing waits for a person.
#pragma once

#include "forms/services/ui_seam.h"

// Cancels the file dialogs, leaves recovery copies for later, keeps the text on disk changes and
// discards unsaved text when asked.
class NoDialogs : public UiSeam {
 public:
  std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
  std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
  std::optional<QString> ExistingDirectory(QWidget*) override { return {}; }
  void Message(QWidget*, const QString&) override {}
  ErrorReportChoice ErrorReport(QWidget*, const QString&) override { return ErrorReportChoice::Ok; }
  SaveQuestionChoice AskSaveChanges(QWidget*, const QString&) override {
    return SaveQuestionChoice::Discard;
  }
  bool ConfirmLossySave(QWidget*, const QString&) override { return true; }
  ExternalChangeChoice AskExternalChange(QWidget*, const QString&, bool) override {
    return ExternalChangeChoice::Keep;
  }
  std::optional<int> AskLineNumber(QWidget*, int, int) override { return {}; }
};
