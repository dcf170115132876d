// A dialog seam that answers from a script and records what was asked, so no test blocks on a
// dialog.
#pragma once

#include <QPrinter>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "forms/services/ui_seam.h"

namespace testsupport {

class ScriptedUi : public UiSeam {
 public:
  // Answers for the next file and directory dialogs, in order; nullopt = cancelled.
  // An empty queue answers "cancelled".
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<QString>> directoryAnswers;
  SaveQuestionChoice saveAnswer = SaveQuestionChoice::Discard;
  ErrorReportChoice errorAnswer = ErrorReportChoice::Ok;
  // Answers to the list of recovery copies, one per showing, in order; an empty queue
  // answers "Позже" for all. Each showing's rows are kept.
  std::deque<RecoveryAnswer> recoveryAnswers;
  std::vector<std::vector<RecoveryRow>> recoveryLists;
  // Answers to "delete the copies?", in order; an empty queue answers Отмена.
  std::deque<bool> deleteAnswers;
  std::vector<QString> deleteQuestions;
  struct Comparison {
    QString title, copyText, fileText;
  };
  std::vector<Comparison> comparisons;

  std::vector<FileDialogRequest> openRequests;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<QString> messages;
  std::vector<QString> errorReports;
  int saveQuestions = 0;
  ExternalChangeChoice externalChangeAnswer = ExternalChangeChoice::Keep;
  std::vector<QString> externalChangeQuestions;
  std::deque<std::optional<int>> lineAnswers;
  std::vector<int> lineRangeAsked;  // the last line the go-to-line question offered
  bool lossySaveAnswer = true;
  // Progress windows: their texts, every percentage shown, and the Update call
  // (counted from 1 over all windows) that answers "cancelled"; 0 = never.
  std::vector<QString> progressTexts;
  std::vector<int> progressShown;
  int cancelProgressAt = 0;
  bool overwriteAnswer = false;
  std::vector<QString> overwriteQuestions;  // the names asked about
  std::vector<QString> lossySaveQuestions;
  StaleProgramChoice staleAnswer = StaleProgramChoice::Cancel;
  int staleQuestions = 0;
  RunningProgramChoice runningAnswer = RunningProgramChoice::Cancel;
  int runningQuestions = 0;
  bool stopBuildToCloseAnswer = false;
  int stopBuildToCloseQuestions = 0;
  bool endDebuggingAnswer = false;
  int endDebuggingQuestions = 0;
  // The print dialog: the PDF file to print to (nullopt = cancelled) and its colour mode.
  std::optional<QString> printToPdf;
  bool printGrayscale = false;
  int printQuestions = 0;
  // Whether a printer is installed, and the answer to "no printer: save as PDF?".
  bool printerInstalled = true;
  bool pdfWithoutPrinterAnswer = false;
  std::vector<QString> noPrinterQuestions;
  bool openCompilerSettingsAnswer = false;
  std::vector<QString> compilerQuestions;
  ImportChoice importAnswer = ImportChoice::Add;
  std::vector<QString> importQuestions;

  std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest& request) override {
    openRequests.push_back(request);
    return Next(fileAnswers);
  }
  std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest& request) override {
    saveRequests.push_back(request);
    return Next(fileAnswers);
  }
  std::optional<QString> ExistingDirectory(QWidget*) override { return Next(directoryAnswers); }
  std::unique_ptr<ProgressWindow> StartProgress(QWidget*, const QString& text) override {
    progressTexts.push_back(text);
    return std::make_unique<ScriptedProgress>(*this);
  }
  bool ConfirmOverwrite(QWidget*, const QString& fileName) override {
    overwriteQuestions.push_back(fileName);
    return overwriteAnswer;
  }
  void Message(QWidget*, const QString& text) override { messages.push_back(text); }
  ErrorReportChoice ErrorReport(QWidget*, const QString& text) override {
    errorReports.push_back(text);
    return errorAnswer;
  }
  SaveQuestionChoice AskSaveChanges(QWidget*, const QString&) override {
    ++saveQuestions;
    return saveAnswer;
  }
  RecoveryAnswer AskRecoveryList(QWidget*, const std::vector<RecoveryRow>& rows) override {
    recoveryLists.push_back(rows);
    if (recoveryAnswers.empty()) return {};
    const RecoveryAnswer answer = recoveryAnswers.front();
    recoveryAnswers.pop_front();
    return answer;
  }
  bool ConfirmDeleteCopies(QWidget*, const QString& question) override {
    deleteQuestions.push_back(question);
    if (deleteAnswers.empty()) return false;
    const bool answer = deleteAnswers.front();
    deleteAnswers.pop_front();
    return answer;
  }
  void ShowComparison(QWidget*, const QString& title, const QString& copyText,
                      const QString& fileText) override {
    comparisons.push_back({title, copyText, fileText});
  }
  ExternalChangeChoice AskExternalChange(QWidget*, const QString& text, bool) override {
    externalChangeQuestions.push_back(text);
    return externalChangeAnswer;
  }
  std::optional<int> AskLineNumber(QWidget*, int, int last) override {
    lineRangeAsked.push_back(last);
    std::optional<int> answer;
    if (!lineAnswers.empty()) {
      answer = lineAnswers.front();
      lineAnswers.pop_front();
    }
    return answer;
  }
  bool ConfirmLossySave(QWidget*, const QString& question) override {
    lossySaveQuestions.push_back(question);
    return lossySaveAnswer;
  }
  StaleProgramChoice AskStaleProgram(QWidget*) override {
    ++staleQuestions;
    return staleAnswer;
  }
  RunningProgramChoice AskProgramRunning(QWidget*) override {
    ++runningQuestions;
    return runningAnswer;
  }
  bool AskPrint(QWidget*, QPrinter& printer) override {
    ++printQuestions;
    if (!printToPdf) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*printToPdf);
    printer.setColorMode(printGrayscale ? QPrinter::GrayScale : QPrinter::Color);
    return true;
  }
  bool HasPrinter() override { return printerInstalled; }
  bool AskPdfWithoutPrinter(QWidget*, const QString& text) override {
    noPrinterQuestions.push_back(text);
    return pdfWithoutPrinterAnswer;
  }
  ImportChoice AskImport(QWidget*, const QString& text, bool canReplace) override {
    importQuestions.push_back(text);
    if (!canReplace && importAnswer == ImportChoice::Replace) return ImportChoice::Cancel;
    return importAnswer;
  }
  bool AskOpenCompilerSettings(QWidget*, const QString& text) override {
    compilerQuestions.push_back(text);
    return openCompilerSettingsAnswer;
  }
  bool AskStopBuildToClose(QWidget*) override {
    ++stopBuildToCloseQuestions;
    return stopBuildToCloseAnswer;
  }
  bool AskEndDebuggingToEdit(QWidget*) override {
    ++endDebuggingQuestions;
    return endDebuggingAnswer;
  }

 private:
  class ScriptedProgress : public ProgressWindow {
   public:
    explicit ScriptedProgress(ScriptedUi& ui) : ui_(ui) {}
    bool Update(int percent) override {
      ui_.progressShown.push_back(percent);
      return static_cast<int>(ui_.progressShown.size()) != ui_.cancelProgressAt;
    }

   private:
    ScriptedUi& ui_;
  };

  static std::optional<QString> Next(std::deque<std::optional<QString>>& queue) {
    std::optional<QString> answer;
    if (!queue.empty()) {
      answer = std::move(queue.front());
      queue.pop_front();
    }
    return answer;
  }
};

}  // namespace testsupport
