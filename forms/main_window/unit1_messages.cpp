// The main window's compiler messages: the panel under the editor, going to a message, marks in the
// editor.
#include <QFileInfo>
#include <QListView>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "buildtools/compiler_hints.h"
#include "buildtools/compiler_probe.h"
#include "buildtools/gcc_columns.h"
#include "editor/diagnostic_marks.h"
#include "editor/editor_component.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"
#include "forms/services/background_build.h"
#include "forms/panels/message_panel.h"
#include "forms/services/save_question.h"
#include "forms/main_window/unit1.h"
#include "platform/captured_process.h"
#include "platform/os_values.h"

namespace {

// Whether a message's file is the file being edited: gcc names it as it was
// given (the bare source name, the build running in the source folder; a name
// that starts with "-" or "@" is given as "./name", on Windows ".\\name").
bool IsCurrentFile(std::string file) {
  if (file.empty() || AppState.CurrentFile.empty()) return false;
  const auto& os = platform::NativeValues();
  const bool windows = os.pathStyle == platform::PathStyle::Windows;
  while (file.size() > 2 && file[0] == '.' && (file[1] == '/' || (windows && file[1] == '\\')))
    file.erase(0, 2);
  if (file == buildtools::SourceNameOf(AppState.CurrentFile, os)) return true;
  const QFileInfo named(QString::fromUtf8(file));
  return named.isAbsolute() &&
         named.canonicalFilePath() ==
             QFileInfo(QString::fromUtf8(AppState.CurrentFile)).canonicalFilePath();
}

}  // namespace

void TForm1::InstallMessagePanel() {
  auto* layout = qobject_cast<QVBoxLayout*>(Panel2->layout());
  const int index = layout->indexOf(SynEdit1);
  layout->removeWidget(SynEdit1);
  Splitter2 = new QSplitter(Qt::Vertical, Panel2);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setChildrenCollapsible(false);
  Splitter2->addWidget(SynEdit1);
  MessagePanel1 = new MessagePanel(Splitter2);
  MessagePanel1->SetRowFont(EditorFont());
  Splitter2->addWidget(MessagePanel1);
  Splitter2->setStretchFactor(0, 3);
  Splitter2->setStretchFactor(1, 1);
  MessagePanel1->hide();  // until the first build
  layout->insertWidget(index, Splitter2, 1);
  diagnostic_marks::SetUp(*SynEdit1);

  connect(MessagePanel1, &MessagePanel::RowActivated, this,
          [this](int row) { JumpToMessage(row); });
  connect(MessagePanel1, &MessagePanel::Closed, this, [this] { SynEdit1->setFocus(); });
}

void TForm1::SetToolRunnerForTesting(platform::ToolRunner* runner) { toolRunner_ = runner; }

void TForm1::MenuItemMessagesClick() {
  MessagePanel1->show();
  ShowBottomTab(0);
  MessagePanel1->List()->setFocus();
}

void TForm1::JumpToMessage(int row) {
  const MessagePanel::Place* place = MessagePanel1->PlaceOf(row);
  if (place == nullptr || !place->inCurrentFile) return;
  int line = diagnostic_marks::LineOf(*SynEdit1, place->markHandle);
  if (line < 0) line = place->line - 1;
  const long lineCount = Sci(*SynEdit1, Sb::SCI_GETLINECOUNT);
  if (line < 0 || line >= lineCount) return;
  const long start = Sci(*SynEdit1, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(*SynEdit1, Sb::SCI_GETLINEENDPOSITION, line);
  std::string text;
  for (long p = start; p < end; ++p)
    text += static_cast<char>(Sci(*SynEdit1, Sb::SCI_GETCHARAT, p));
  const auto offset =
      place->column > 0 ? diagnostic_marks::ByteOffsetOfColumn(text, place->column) : 0;
  Sci(*SynEdit1, Sb::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  Sci(*SynEdit1, Sb::SCI_GOTOPOS, start + static_cast<long>(offset));
  SynEdit1->setFocus();
}

// The message a build selected is the first one F4 or Shift+F4 goes to.
int TForm1::FreshOrNextMessageRow(int step) {
  const int fresh = MessagePanel1->TakeFreshRow();
  const MessagePanel::Place* place = MessagePanel1->PlaceOf(fresh);
  if (place != nullptr && place->inCurrentFile && !place->hintRow) return fresh;
  return MessagePanel1->NextMessageRow(MessagePanel1->CurrentRow(), step);
}

void TForm1::MenuItemNextMessageClick() {
  const int row = FreshOrNextMessageRow(1);
  if (row < 0) return;
  MessagePanel1->show();
  ShowBottomTab(0);
  MessagePanel1->SetCurrentRow(row);
  JumpToMessage(row);
}

void TForm1::MenuItemPreviousMessageClick() {
  const int row = FreshOrNextMessageRow(-1);
  if (row < 0) return;
  MessagePanel1->show();
  ShowBottomTab(0);
  MessagePanel1->SetCurrentRow(row);
  JumpToMessage(row);
}

buildtools::BuildOutcome TForm1::RunBuildTools(const std::vector<buildtools::ToolStep>& steps) {
  std::string hintNotice;  // a table file that gives no rules is told once, with the first build
  if (!hints_) {
    hints_ = std::make_shared<const buildtools::HintTable>(
        buildtools::LoadHintTable(AppState.ProgramDir, &hintNotice));
  }
  diagnostic_marks::ClearAll(*SynEdit1);
  MessagePanel1->Clear();
  MessagePanel1->show();
  ShowBottomTab(0);
  if (!hintNotice.empty()) {
    buildtools::LogLine notice;
    notice.kind = buildtools::LogLineKind::Failure;
    notice.text = std::exchange(hintNotice, {});
    MessagePanel1->Append(notice, {});
  }
  // How the compiler counts columns matters only on a line with a tab or a
  // non-ASCII letter; the real compiler is asked then, once (the build saved
  // the text in CP866, the bytes gcc reads).
  std::optional<buildtools::ColumnRule> columns;
  auto columnRule = [&] {
    if (!columns) {
      columns = steps.empty() || steps.front().command.argv.empty()
                    ? buildtools::ColumnRule{}
                    : buildtools::CompilerColumnRule(steps.front().command.argv.front(),
                                                     platform::CapturedToolRunner());
    }
    return *columns;
  };
  platform::ToolRunner& runner =
      toolRunner_ != nullptr ? *toolRunner_ : platform::CapturedToolRunner();
  buildRunning_ = true;
  struct BuildEnd {
    bool& running;
    ~BuildEnd() { running = false; }
  } buildEnd{buildRunning_};
  const long lineCount = Sci(*SynEdit1, Sb::SCI_GETLINECOUNT);
  // A pupil reads the first messages; past these the gutter would only fill up
  // and the window slow down on a flood of messages.
  constexpr int kMaxMarks = 200;
  int marks = 0;
  bool followEnd = true;
  const auto show = [&](std::vector<buildtools::LogLine>& batch) {
    std::vector<std::pair<buildtools::LogLine, MessagePanel::Place>> rows;
    rows.reserve(batch.size());
    // Places are worked out only for lines that still get a row of their own.
    std::size_t placed = MessagePanel1->KeepsMoreRows() ? MessagePanel::kMaxRows : 0;
    for (buildtools::LogLine& line : batch) {
      MessagePanel::Place place;
      if (placed == 0) {
        rows.emplace_back(std::move(line), place);
        continue;
      }
      --placed;
      const buildtools::Diagnostic& d = line.diagnostic;
      place.kind = d.kind;
      place.line = d.line;
      place.column = d.column;
      const bool current = !d.file.empty() && IsCurrentFile(d.file);
      place.inCurrentFile = d.line > 0 && current;
      place.otherFile = !d.file.empty() && !current;
      if (d.kind == buildtools::DiagnosticKind::Error) followEnd = false;
      if (place.inCurrentFile && d.line <= lineCount && d.column > 0) {
        std::string text = SynEdit1->text(d.line - 1).toStdString();
        text.resize(std::min(text.size(), text.find_first_of("\r\n")));
        if (buildtools::ColumnsDependOnRule(text)) {
          place.column =
              buildtools::EditorColumnOf(text, d.column, SourceEncoding::Cp866, columnRule());
        }
      }
      if (place.inCurrentFile && d.line <= lineCount && marks < kMaxMarks &&
          (d.kind == buildtools::DiagnosticKind::Error ||
           d.kind == buildtools::DiagnosticKind::Warning)) {
        place.markHandle = diagnostic_marks::Add(*SynEdit1, d.line - 1, place.column,
                                                 d.kind == buildtools::DiagnosticKind::Error
                                                     ? diagnostic_marks::Severity::Error
                                                     : diagnostic_marks::Severity::Warning);
        ++marks;
      }
      rows.emplace_back(std::move(line), place);
    }
    MessagePanel1->Append(rows);
    // The end is followed until the first error arrives; then that stays in view.
    if (followEnd) MessagePanel1->List()->scrollToBottom();
  };
  buildtools::BuildOutcome outcome = RunToolsInBackground(steps, runner, *hints_, buildStop_, show);
  MessagePanel1->FinishBuild(std::move(outcome.fullOutput));
  // A compiler the build took by itself is named once, before the build's result.
  SetStatus(pickedCompilerNote_.empty() ? BuildResultText(outcome)
                                         : pickedCompilerNote_ + " " + BuildResultText(outcome));
  pickedCompilerNote_.clear();
  return outcome;
}

std::string BuildResultText(const buildtools::BuildOutcome& outcome) {
  if (!outcome.built) {
    return "Ошибок: " + std::to_string(std::max(outcome.errors, 1)) + ". Программа не собрана.";
  }
  if (outcome.warnings > 0) {
    return "Готово. Предупреждений: " + std::to_string(outcome.warnings) + ".";
  }
  return "Готово.";
}

void TForm1::ClearMessages() {
  diagnostic_marks::ClearAll(*SynEdit1);
  MessagePanel1->Clear();
  MessagePanel1->hide();
}

void TForm1::ShowBuildRefusal(const std::string& text) {
  SetStatus(text);
  diagnostic_marks::ClearAll(*SynEdit1);
  MessagePanel1->Clear();
  buildtools::LogLine line;
  line.kind = buildtools::LogLineKind::Failure;
  line.text = text;
  MessagePanel1->Append(std::move(line), {});
  MessagePanel1->show();
  ShowBottomTab(0);
}

bool TForm1::EnsureSourceNamed() {
  if (!AppState.CurrentFile.empty()) {
    return MayOverwriteCurrentFile() && ConfirmCp866Save(this, SynEdit1->WholeText());
  }
  SpeedButton4Click();  // asks for a name, and about a lossy save, as the save command does
  if (AppState.CurrentFile.empty()) return false;
  setWindowTitle(QString::fromUtf8(AppState.CurrentFile));
  return true;
}
