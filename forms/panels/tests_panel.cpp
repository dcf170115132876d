// The tests panel: list, editors, settings and verdict rows over the test folder beside the source.
#include "forms/panels/tests_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "forms/panels/test_colours.h"
#include "forms/panels/test_result_view.h"
#include "forms/services/command_runner.h"
#include "forms/services/ui_seam.h"
#include "platform/exit_report.h"
#include "testrun/test_import.h"
#include "testrun/test_runner.h"
#include "testrun/zip_reader.h"

namespace {

// The order here is also the order of the items in mode_: SetSettings and SettingsEdited convert
// between a mode and a combo box index through this array, so both must be filled from it.
constexpr testrun::CompareMode kModes[] = {testrun::CompareMode::Lines, testrun::CompareMode::Exact,
                                           testrun::CompareMode::Words,
                                           testrun::CompareMode::Numbers};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint = {}) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

// Tab moves the focus out of the editor instead of inserting a character, so the panel can be
// walked through by keyboard. Long lines are not wrapped, which keeps the lines on screen equal to
// the lines of the test.
QPlainTextEdit* MakeEditor(QWidget* parent, const char* name, const QString& accessible) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setAccessibleName(accessible);
  edit->setTabChangesFocus(true);
  return edit;
}

QString Ms(double ms) { return QString::number(qRound(ms)) + QStringLiteral(" мс"); }

}  // namespace

// Builds the widgets first and connects the signals afterwards, so filling the combo box or
// setting ranges cannot reach the handlers. The closing SetSource call then puts the panel into
// its state without a source file.
TestsPanel::TestsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TestsPanel1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QHBoxLayout();
  run_ = MakeButton(this, "RunTestsButton", QStringLiteral("Проверить"),
                    QStringLiteral("Проверить на тестах (Ctrl+F5)"));
  stop_ = MakeButton(this, "StopTestsButton", QStringLiteral("Остановить"));
  add_ = MakeButton(this, "AddTestButton", QStringLiteral("Добавить"));
  duplicate_ = MakeButton(this, "DuplicateTestButton", QStringLiteral("Копия"),
                          QStringLiteral("Добавить копию выбранного теста"));
  remove_ = MakeButton(this, "RemoveTestButton", QStringLiteral("Удалить"));
  up_ = MakeButton(this, "MoveTestUpButton", QStringLiteral("Выше"));
  down_ = MakeButton(this, "MoveTestDownButton", QStringLiteral("Ниже"));
  import_ = MakeButton(this, "ImportTestsButton", QStringLiteral("Импорт..."),
                       QStringLiteral("Добавить тесты из папки задачи или из архива .zip"));
  auto* importMenu = new QMenu(import_);
  QAction* importFolder = importMenu->addAction(QStringLiteral("Папка с тестами..."));
  importFolder->setObjectName(QStringLiteral("ImportTestsFolderAction"));
  QAction* importZip = importMenu->addAction(QStringLiteral("Архив .zip..."));
  importZip->setObjectName(QStringLiteral("ImportTestsZipAction"));
  import_->setMenu(importMenu);
  for (QPushButton* b : {run_, stop_, add_, duplicate_, remove_, up_, down_, import_})
    bar->addWidget(b);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Время:"), this));
  timeLimit_ = new QDoubleSpinBox(this);
  timeLimit_->setObjectName(QStringLiteral("TestTimeLimit"));
  timeLimit_->setRange(0.1, 600);
  timeLimit_->setDecimals(1);
  timeLimit_->setSingleStep(0.5);
  timeLimit_->setSuffix(QStringLiteral(" с"));
  // "2,0 с", written as the summary writes its seconds.
  timeLimit_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  timeLimit_->setToolTip(QStringLiteral("Ограничение времени на один тест"));
  bar->addWidget(timeLimit_);
  bar->addWidget(new QLabel(QStringLiteral("Сравнение:"), this));
  mode_ = new QComboBox(this);
  mode_->setObjectName(QStringLiteral("TestCompareMode"));
  for (testrun::CompareMode mode : kModes) {
    mode_->addItem(QString::fromUtf8(std::string(testrun::ModeTitle(mode))));
  }
  mode_->setToolTip(
      QStringLiteral("строки: без пробелов в конце строк и пустых строк в конце; точно: байт в "
                     "байт; по словам: слова через любые пробелы; числа: по словам, числа "
                     "равны с точностью"));
  bar->addWidget(mode_);
  tolerance_ = new QLineEdit(this);
  tolerance_->setObjectName(QStringLiteral("TestTolerance"));
  tolerance_->setToolTip(QStringLiteral("Точность сравнения чисел"));
  tolerance_->setMaximumWidth(80);
  bar->addWidget(tolerance_);
  bar->addStretch(1);
  summaryLabel_ = new QLabel(this);
  summaryLabel_->setObjectName(QStringLiteral("TestSummary"));
  bar->addWidget(summaryLabel_);
  layout->addLayout(bar);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("TestsNote"));
  note_->setWordWrap(true);
  layout->addWidget(note_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  list_ = new QListWidget(split);
  list_->setObjectName(QStringLiteral("TestList"));
  list_->setAccessibleName(QStringLiteral("Тесты"));
  auto* texts = new QWidget(split);
  auto* textsLayout = new QVBoxLayout(texts);
  textsLayout->setContentsMargins(0, 0, 0, 0);
  textsLayout->addWidget(new QLabel(QStringLiteral("Ввод:"), texts));
  input_ = MakeEditor(texts, "TestInput", QStringLiteral("Ввод теста"));
  textsLayout->addWidget(input_);
  textsLayout->addWidget(new QLabel(QStringLiteral("Ожидаемый вывод:"), texts));
  expected_ = MakeEditor(texts, "TestExpected", QStringLiteral("Ожидаемый вывод теста"));
  textsLayout->addWidget(expected_);
  resultView_ = new TestResultView(split);
  split->addWidget(list_);
  split->addWidget(texts);
  split->addWidget(resultView_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 3);
  layout->addWidget(split, 1);

  // A single-shot timer that EditorsChanged restarts on each change: the test is written once
  // typing has paused for 500 ms, not at each keystroke.
  writeTimer_ = new QTimer(this);
  writeTimer_->setSingleShot(true);
  writeTimer_->setInterval(500);
  connect(writeTimer_, &QTimer::timeout, this, [this] { Guarded([this] { Flush(); }); });

  connect(run_, &QPushButton::clicked, this, &TestsPanel::RunRequested);
  connect(stop_, &QPushButton::clicked, this, &TestsPanel::StopRequested);
  connect(add_, &QPushButton::clicked, this, [this] { Guarded([this] { AddTest(); }); });
  connect(duplicate_, &QPushButton::clicked, this,
          [this] { Guarded([this] { DuplicateTest(); }); });
  connect(remove_, &QPushButton::clicked, this, [this] { Guarded([this] { RemoveTest(); }); });
  connect(up_, &QPushButton::clicked, this, [this] { Guarded([this] { MoveTest(-1); }); });
  connect(down_, &QPushButton::clicked, this, [this] { Guarded([this] { MoveTest(1); }); });
  connect(importFolder, &QAction::triggered, this, [this] { Guarded([this] { ImportFolder(); }); });
  connect(importZip, &QAction::triggered, this, [this] { Guarded([this] { ImportZip(); }); });
  // A change of row leads to LoadCurrent, which first writes the text of the test being left. Code
  // that refills the list must therefore block this signal, as Reload does.
  connect(list_, &QListWidget::currentRowChanged, this,
          [this](int) { Guarded([this] { LoadCurrent(); }); });
  connect(input_, &QPlainTextEdit::textChanged, this, &TestsPanel::EditorsChanged);
  connect(expected_, &QPlainTextEdit::textChanged, this, &TestsPanel::EditorsChanged);
  connect(resultView_, &TestResultView::SaveAsExpectedClicked, this,
          [this] { Guarded([this] { SaveOutputAsExpected(); }); });
  connect(resultView_, &TestResultView::RunInConsoleClicked, this, [this] {
    if (CurrentTest() >= 0) emit RunInConsoleRequested(CurrentTest());
  });
  connect(timeLimit_, &QDoubleSpinBox::valueChanged, this, [this] { SettingsEdited(); });
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { SettingsEdited(); });
  // editingFinished is used rather than textChanged, so a half-typed number such as "1e-" is not
  // parsed.
  connect(tolerance_, &QLineEdit::editingFinished, this, [this] { SettingsEdited(); });
  // folder_ is still empty here, so the early return in SetSource does not apply and the whole
  // path runs: default settings, an empty list, the note and the button states.
  SetSource({});
}

TestsPanel::~TestsPanel() {
  // The last keystrokes are written even when the window closes right after them.
  try {
    // Flush writes to disk and may throw; an exception leaving a destructor would end the program.
    Flush();
  } catch (...) {
  }
}

void TestsPanel::Guarded(const std::function<void()>& command) { RunGuarded(this, command); }

void TestsPanel::SetTextFont(const QFont& font) {
  input_->setFont(font);
  expected_->setFont(font);
  list_->setFont(font);
  // Wide enough for a whole verdict line such as "Тест 12: Неверный ответ (1234 мс)".
  list_->setMinimumWidth(
      QFontMetrics(font).horizontalAdvance(QStringLiteral("Тест 12: Неверный ответ (1234 мс)")) +
      24);
  resultView_->SetTextFont(font);
}

void TestsPanel::SetSource(const std::string& sourceFile) {
  // The same source is skipped only when its folder is already open, so the first call with an
  // empty name still initialises the panel.
  if (folder_ && sourceFile == source_) return;
  // Pending text must be written while folder_ and shownIndex_ still describe the old source;
  // after the switch it would go to the wrong place.
  Flush();
  source_ = sourceFile;
  folder_.reset();
  settings_ = {};
  if (!source_.empty()) {
    folder_.emplace(source_);
    settings_ = folder_->LoadSettings();
  }
  SetSettings(settings_);
  summary_.clear();
  summaryLabel_->clear();
  Reload(0);
}

void TestsPanel::SetSettings(const testrun::TestSettings& settings) {
  settings_ = settings;
  // Setting the widgets emits the same signals as a user's edit. loading_ makes SettingsEdited
  // ignore them, otherwise it would read back a half-updated set of controls and save it.
  loading_ = true;
  timeLimit_->setValue(settings.timeLimitMs / 1000.0);
  for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i) {
    if (kModes[i] == settings.compare.mode) mode_->setCurrentIndex(i);
  }
  tolerance_->setText(QString::number(settings.compare.tolerance, 'g', 6));
  tolerance_->setVisible(settings.compare.mode == testrun::CompareMode::Numbers);
  loading_ = false;
}

void TestsPanel::SettingsEdited() {
  if (loading_) return;
  // The edit starts from a copy of the current settings, so whatever the controls do not cover,
  // and a tolerance that cannot be parsed, keeps its former value.
  testrun::TestSettings edited = settings_;
  // The box shows seconds and the settings hold milliseconds: 2.5 becomes 2500. Rounding keeps a
  // product that falls slightly below a whole number from losing a millisecond.
  edited.timeLimitMs = static_cast<std::uint32_t>(std::lround(timeLimit_->value() * 1000));
  edited.compare.mode = kModes[std::max(0, mode_->currentIndex())];
  bool ok = false;
  // A comma is accepted as the decimal separator, so "0,001" reads as 0.001. Values outside the
  // range from 0 up to but not including 1 are ignored, as is text that is no number.
  const double tolerance =
      tolerance_->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok && tolerance >= 0 && tolerance < 1) edited.compare.tolerance = tolerance;
  tolerance_->setVisible(edited.compare.mode == testrun::CompareMode::Numbers);
  // Leaving the tolerance field without a change also arrives here, and must not cause a write.
  if (edited == settings_) return;
  settings_ = edited;
  Guarded([this] { SaveSettingsIfTests(); });
}

// The settings live in the tests folder, which exists only while there are tests;
// until the first test they are kept here and written with it.
void TestsPanel::SaveSettingsIfTests() {
  if (folder_ && !folder_->List().empty()) folder_->SaveSettings(settings_);
}

std::vector<testrun::TestFiles> TestsPanel::Tests() const {
  return folder_ ? folder_->List() : std::vector<testrun::TestFiles>{};
}

int TestsPanel::TestCount() const { return list_->count(); }
int TestsPanel::CurrentTest() const { return list_->currentRow(); }
// Selecting a different row goes through the list's signal, so LoadCurrent runs as if the user had
// clicked; selecting the row that is already current emits nothing.
void TestsPanel::SetCurrentTest(int index) { list_->setCurrentRow(index); }

// Returns nullptr for an index out of range, including -1 for no selection, and for a test without
// a verdict. The pointer leads into results_, so it must not be kept across Reload, StartRun or a
// reset of that slot.
const testrun::TestResult* TestsPanel::ResultOf(int index) const {
  if (index < 0 || index >= static_cast<int>(results_.size()) || !results_[index]) return nullptr;
  return &*results_[index];
}

// Rebuilds the list from the folder and drops all verdicts, because indices may now mean other
// tests. Callers must call Flush before they change the folder: the unsaved state is discarded
// here, so that old text is not written to a test that took over its number.
void TestsPanel::Reload(int select) {
  const std::size_t count = folder_ ? folder_->List().size() : 0;
  results_.assign(count, std::nullopt);
  shownIndex_ = -1;
  dirty_ = false;
  {
    // Without the blocker, clearing and refilling the list could call LoadCurrent while rows and
    // results do not match yet.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (std::size_t i = 0; i < count; ++i) {
      list_->addItem(QString());
      UpdateRow(static_cast<int>(i));
    }
  }
  if (count > 0) {
    // The wish is clamped to the rows that exist: after the last of 5 tests is removed, select is
    // 4 and count is 4, so row 3 is chosen.
    list_->setCurrentRow(std::clamp(select, 0, static_cast<int>(count) - 1));
  }
  // Called directly as well, because an empty list emits no row change and the editors would keep
  // the text of a test that is gone.
  LoadCurrent();
  if (source_.empty()) {
    note_->setText(QStringLiteral("Сохраните программу в файл: тесты хранятся рядом с ним."));
  } else if (count == 0) {
    note_->setText(
        QStringLiteral("Тестов нет. «Добавить» создаёт тест: ввод программы и "
                       "вывод, который она должна дать."));
  } else {
    note_->clear();
  }
  note_->setVisible(!note_->text().isEmpty());
  UpdateButtons();
}

void TestsPanel::LoadCurrent() {
  // Flush writes to shownIndex_, the test whose text is in the editors, not to the list's current
  // row, which has already moved on by now.
  Flush();
  const int index = list_->currentRow();
  // Filling the editors emits textChanged; with loading_ set, EditorsChanged neither marks the
  // test as edited nor discards its verdict.
  loading_ = true;
  if (index >= 0 && folder_) {
    const testrun::TestText text = folder_->Read(static_cast<std::size_t>(index));
    input_->setPlainText(QString::fromUtf8(text.input));
    expected_->setPlainText(QString::fromUtf8(text.expected));
    shownIndex_ = index;
  } else {
    input_->clear();
    expected_->clear();
    shownIndex_ = -1;
  }
  loading_ = false;
  dirty_ = false;
  ShowCurrentResult();
  UpdateButtons();
}

// Marks the shown test as edited and restarts the write delay. Changes made by the panel itself,
// or with no test shown, are ignored.
void TestsPanel::EditorsChanged() {
  if (loading_ || shownIndex_ < 0) return;
  dirty_ = true;
  writeTimer_->start();
  // The last verdict was about the old text.
  if (shownIndex_ < static_cast<int>(results_.size()) && results_[shownIndex_]) {
    results_[shownIndex_].reset();
    UpdateRow(shownIndex_);
  }
}

// Writes both editors to the shown test if they hold unsaved changes, and otherwise only stops the
// timer. Every command that reads, renumbers or runs the tests calls it first, so that the disk
// matches the screen; a repeated call costs nothing.
void TestsPanel::Flush() {
  writeTimer_->stop();
  if (!dirty_ || !folder_ || shownIndex_ < 0) return;
  dirty_ = false;
  folder_->Write(static_cast<std::size_t>(shownIndex_),
                 {input_->toPlainText().toStdString(), expected_->toPlainText().toStdString()});
}

void TestsPanel::AddTest() {
  if (!folder_ || running_) return;
  Flush();
  // Asked before Add, since afterwards the folder is no longer empty. Settings changed before the
  // first test existed were held only in memory and are written now, once SaveSettingsIfTests
  // finds a test.
  const bool first = folder_->List().empty();
  const std::size_t index = folder_->Add({});
  if (first) SaveSettingsIfTests();
  Reload(static_cast<int>(index));
  input_->setFocus();
}

void TestsPanel::RemoveTest() {
  const int index = CurrentTest();
  if (!folder_ || running_ || index < 0) return;
  Flush();
  folder_->Remove(static_cast<std::size_t>(index));
  // The same index now selects the test after the removed one, or the new last test, thanks to the
  // clamp in Reload.
  Reload(index);
}

void TestsPanel::DuplicateTest() {
  const int index = CurrentTest();
  if (!folder_ || running_ || index < 0) return;
  Flush();
  Reload(static_cast<int>(folder_->Duplicate(static_cast<std::size_t>(index))));
}

// step is -1 for up and 1 for down. Moves past either end are refused, and the selection follows
// the test to its new position.
void TestsPanel::MoveTest(int step) {
  const int index = CurrentTest();
  const int to = index + step;
  if (!folder_ || running_ || index < 0 || to < 0 || to >= TestCount()) return;
  Flush();
  folder_->Move(static_cast<std::size_t>(index), static_cast<std::size_t>(to));
  Reload(to);
}

void TestsPanel::ImportFolder() {
  if (!folder_ || running_) return;
  Flush();
  const std::optional<QString> dir = Ui().ExistingDirectory(this);
  if (!dir) return;
  // The dialog's folder and the target are captured by reference, which is fine because Import
  // calls the function before it returns.
  Import([&] { return testrun::ImportTests(dir->toStdString(), *folder_); });
}

void TestsPanel::ImportZip() {
  if (!folder_ || running_) return;
  Flush();
  FileDialogRequest request;
  request.filter = QStringLiteral("Архив ZIP|*.zip|Все(*.*)|*.*");
  const std::optional<QString> file = Ui().OpenFileName(this, request);
  if (!file) return;
  // The archive's bounds keep unpacking short; one that still takes a moment
  // shows its progress, which keeps the window drawn and lets the pupil stop it.
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<ProgressWindow> progress;
  testrun::ZipOptions options;
  // Nothing is shown during the first 300 ms, so a small archive does not make a window flash.
  // After that the window is created once, and the value of its Update is handed back to the
  // unpacking as the answer whether to go on.
  options.progress = [&](int percent) {
    if (!progress && clock.elapsed() < 300) return true;
    if (!progress) progress = Ui().StartProgress(this, QStringLiteral("Распаковка архива..."));
    return progress->Update(percent);
  };
  try {
    Import([&] {
      // The progress window goes before any message about the archive.
      try {
        const std::size_t added = testrun::ImportZipTests(file->toStdString(), *folder_, options);
        progress.reset();
        return added;
      } catch (...) {
        progress.reset();
        throw;
      }
    });
  } catch (const testrun::ZipError& error) {
    Ui().Message(this, QString::fromUtf8(error.what()));
  } catch (const testrun::UnpackCancelled&) {
    // Stopped while unpacking: nothing was imported, nothing to say.
  }
}

// Shared by both imports: runs the given function, then refreshes the list. When no tests are
// found the message is shown and the list, verdicts and summary stay as they were.
void TestsPanel::Import(const std::function<std::size_t()>& import) {
  const bool first = folder_->List().empty();
  // The old count is the index of the first row after the existing ones: with 3 tests, Reload(3)
  // selects the fourth row, where the added tests begin.
  const int before = TestCount();
  std::size_t added = 0;
  try {
    added = import();
  } catch (const testrun::NoTestsFound& none) {
    Ui().Message(this, QString::fromUtf8(none.what()));
    return;
  }
  if (first) SaveSettingsIfTests();
  Reload(before);
  // Must follow Reload only in the sense that the list is already up to date when the count is
  // announced; Reload itself does not touch the summary.
  summaryLabel_->setText(QStringLiteral("Добавлено тестов: %1").arg(added));
  summaryLabel_->setStyleSheet({});  // no verdict's colour: the earlier run's summary is gone
}

void TestsPanel::SaveOutputAsExpected() {
  const int index = CurrentTest();
  const testrun::TestResult* result = ResultOf(index);
  if (!folder_ || result == nullptr) return;
  Flush();
  // The output is used before the slot is reset below, because result points into results_.
  folder_->WriteExpected(static_cast<std::size_t>(index), result->output);
  loading_ = true;
  // The editor is filled from what was stored, not from the output directly, so both show the same
  // text. loading_ keeps this from counting as an edit.
  expected_->setPlainText(
      QString::fromUtf8(folder_->Read(static_cast<std::size_t>(index)).expected));
  loading_ = false;
  // The verdict compared the output with the former expected text, so it no longer applies and the
  // row goes back to its plain title.
  results_[index].reset();
  UpdateRow(index);
  ShowCurrentResult();
}

// Begins a run of count tests: unsaved text is written first so that it takes part, and every slot
// is emptied because ShowResult finds its place by the first empty one. While running_ is set,
// UpdateButtons makes the editors read-only, which keeps EditorsChanged from emptying a slot in
// mid-run.
void TestsPanel::StartRun(int count) {
  Flush();
  running_ = true;
  results_.assign(static_cast<std::size_t>(count), std::nullopt);
  for (int i = 0; i < TestCount(); ++i) UpdateRow(i);
  summary_ = QStringLiteral("Проверка...");
  summaryLabel_->setText(summary_);
  summaryLabel_->setStyleSheet({});
  ShowCurrentResult();
  UpdateButtons();
}

void TestsPanel::ShowResult(const testrun::TestResult& result) {
  // Tests are numbered in their order on disk, so the n-th result is the n-th row.
  int index = 0;
  while (index < static_cast<int>(results_.size()) && results_[index]) ++index;
  if (index >= static_cast<int>(results_.size())) return;
  results_[index] = result;
  UpdateRow(index);
  if (index == CurrentTest()) ShowCurrentResult();
}

void TestsPanel::FinishRun() {
  // Cleared before anything else, so that the selection change and the button update below already
  // see an idle panel.
  running_ = false;
  std::vector<testrun::TestResult> done;
  for (const auto& r : results_) {
    if (r && r->verdict != testrun::Verdict::Stopped) done.push_back(*r);
  }
  // A run counts as stopped when any test lacks a finished result: with 5 tests, 3 verdicts and
  // one Stopped, done holds 3 and the summary covers just those. Such a run gets the failed colour
  // even if all three passed.
  const bool stopped = static_cast<int>(done.size()) < static_cast<int>(results_.size());
  const bool allPassed =
      !stopped && std::all_of(done.begin(), done.end(), [](const testrun::TestResult& r) {
        return r.verdict == testrun::Verdict::Accepted;
      });
  summary_ = QString::fromUtf8(testrun::Summary(done));
  if (stopped) summary_ += QStringLiteral(". Проверка остановлена");
  summaryLabel_->setText(summary_);
  const TestColours colours = TestColoursFor(palette());
  summaryLabel_->setStyleSheet(
      QStringLiteral("color: %1;").arg((allPassed ? colours.accepted : colours.failed).name()));
  // The first failed test is the one a pupil looks at.
  for (int i = 0; i < static_cast<int>(results_.size()); ++i) {
    if (results_[i] && results_[i]->verdict != testrun::Verdict::Accepted) {
      SetCurrentTest(i);
      break;
    }
  }
  // Needed even after SetCurrentTest, since no signal comes when the failed test was already
  // selected, and the console button must be enabled again.
  ShowCurrentResult();
  UpdateButtons();
}

void TestsPanel::ShowNotBuilt() {
  // Goes through the same steps as a real run, so that old verdicts are cleared and ShowResult
  // fills the slots from the first. FinishRun is not used, because its summary would replace the
  // message about the failed build.
  StartRun(TestCount());
  for (const auto& r : testrun::NotBuiltResults(Tests())) ShowResult(r);
  running_ = false;
  summary_ = QStringLiteral("Программа не собрана: ошибки во вкладке «Сообщения»");
  summaryLabel_->setText(summary_);
  summaryLabel_->setStyleSheet(
      QStringLiteral("color: %1;").arg(TestColoursFor(palette()).failed.name()));
  // ShowResult refreshed the view while running_ was still set; this call enables the console
  // button again.
  ShowCurrentResult();
  UpdateButtons();
}

QString TestsPanel::SummaryText() const { return summary_; }

QString TestsPanel::RowText(int index) const {
  QListWidgetItem* item = list_->item(index);
  return item != nullptr ? item->text() : QString();
}

// Rebuilds a row from its number and verdict; without a verdict it is only "Тест 3" for index 2,
// in the normal text colour. The time is left out for NotBuilt and BadTest. An index without a row
// is ignored.
void TestsPanel::UpdateRow(int index) {
  QListWidgetItem* item = list_->item(index);
  if (item == nullptr) return;
  QString text = QStringLiteral("Тест %1").arg(index + 1);
  const testrun::TestResult* result = ResultOf(index);
  const TestColours colours = TestColoursFor(palette());
  if (result != nullptr) {
    text += QStringLiteral(": ") + QString::fromUtf8(testrun::VerdictTitle(result->verdict));
    if (result->verdict != testrun::Verdict::NotBuilt &&
        result->verdict != testrun::Verdict::BadTest) {
      // The processor's time is in the result's line beside the list, which the row would
      // push out of the list's width.
      text += QStringLiteral(" (") + Ms(result->wallMs) + QStringLiteral(")");
    }
    item->setForeground(colours.Of(result->verdict));
  } else {
    item->setForeground(palette().color(QPalette::Text));
  }
  item->setText(text);
  item->setToolTip(result != nullptr ? QString::fromUtf8(result->Text()) : QString());
}

void TestsPanel::ShowCurrentResult() {
  const int index = CurrentTest();
  std::string expected;
  // The expected text is taken from the editor, so the view compares with what is on screen, even
  // if it has not been written yet.
  if (index >= 0) expected = expected_->toPlainText().toStdString();
  resultView_->Show(ResultOf(index), expected);
  resultView_->RunInConsoleButton()->setEnabled(index >= 0 && !running_);
}

// Derives every enabled state from the folder, the selection and running_, so it must be called
// after any of them changes. The commands check the same conditions themselves and do not rely on
// the buttons alone.
void TestsPanel::UpdateButtons() {
  const bool haveFolder = folder_.has_value();
  const bool haveTest = CurrentTest() >= 0;
  const bool editable = haveFolder && !running_;
  add_->setEnabled(editable);
  import_->setEnabled(editable);
  duplicate_->setEnabled(editable && haveTest);
  remove_->setEnabled(editable && haveTest);
  up_->setEnabled(editable && haveTest && CurrentTest() > 0);
  // With 4 tests, the button works for rows 0 to 2; row 3 has nothing below it.
  down_->setEnabled(editable && haveTest && CurrentTest() + 1 < TestCount());
  input_->setReadOnly(!editable || !haveTest);
  expected_->setReadOnly(!editable || !haveTest);
  run_->setEnabled(!running_ && TestCount() > 0);
  stop_->setEnabled(running_);
}
