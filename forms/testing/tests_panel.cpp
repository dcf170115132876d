// The tests panel: list, editors, settings and verdict rows over the test folder beside the source.
#include "forms/testing/tests_panel.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEvent>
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
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "forms/services/ui_seam.h"
#include "forms/testing/elided_label.h"
#include "forms/testing/test_colours.h"
#include "forms/testing/test_preview.h"
#include "forms/testing/test_result_view.h"
#include "platform/files.h"
#include "testrun/compare.h"
#include "testrun/import_plan.h"
#include "testrun/path_text.h"
#include "testrun/test_file_style.h"
#include "testrun/test_import.h"
#include "testrun/test_runner.h"
#include "testrun/zip_reader.h"

namespace {

// The order here is the order of the items in the comparison list: SettingsEdited turns the chosen
// index back into a mode through this array, and SetSettings searches it for the index of a stored
// mode. A mode absent from the array could be neither chosen nor shown.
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

// Without wrapping, a line on screen is a line of the file. Tab moves the focus on instead of
// entering a tab character, so the keyboard can leave the editor.
QPlainTextEdit* MakeEditor(QWidget* parent, const char* name, const QString& accessible) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setAccessibleName(accessible);
  edit->setTabChangesFocus(true);
  return edit;
}

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

}  // namespace

// Builds the widgets from top to bottom, then connects them, and last calls SetSource with no
// file, which fills them for the first time. That call touches the labels, editors, list, buttons
// and timer, so it has to stay after they are all made.
TestsPanel::TestsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TestsPanel1"));
  // The default way to open the tests folder; SetFolderOpener replaces it.
  openFolder_ = [](const QString& dir) { QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QHBoxLayout();
  runButton_ = MakeButton(this, "RunTestsButton", QStringLiteral("Проверить"),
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
  for (QPushButton* b : {runButton_, stop_, add_, duplicate_, remove_, up_, down_, import_})
    bar->addWidget(b);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Время:"), this));
  timeLimit_ = new QDoubleSpinBox(this);
  timeLimit_->setObjectName(QStringLiteral("TestTimeLimit"));
  // Seconds, while the settings hold milliseconds: SetSettings divides by 1000 and SettingsEdited
  // multiplies back. The box clamps a value outside this range when it is set.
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
                     "байт; по словам: слова через любые пробелы; числа: ") +
      QString::fromUtf8(testrun::kNumbersModeHelp.data(),
                        static_cast<int>(testrun::kNumbersModeHelp.size())));
  bar->addWidget(mode_);
  tolerance_ = new QLineEdit(this);
  tolerance_->setObjectName(QStringLiteral("TestTolerance"));
  tolerance_->setToolTip(QStringLiteral("Точность сравнения чисел"));
  tolerance_->setMaximumWidth(80);
  bar->addWidget(tolerance_);
  bar->addStretch(1);
  layout->addLayout(bar);

  // The result line: the run's summary, which may be long, and where the tests are kept.
  auto* resultLine = new QHBoxLayout();
  summaryLabel_ = new ElidedLabel(this);
  summaryLabel_->setObjectName(QStringLiteral("TestSummary"));
  resultLine->addWidget(summaryLabel_, 1);
  folderLink_ = new QLabel(this);
  folderLink_->setObjectName(QStringLiteral("TestsFolderLink"));
  folderLink_->setTextFormat(Qt::RichText);
  folderLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  folderLink_->setToolTip(QStringLiteral("Открыть папку, в которой хранятся тесты"));
  resultLine->addWidget(folderLink_);
  layout->addLayout(resultLine);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("TestsNote"));
  note_->setWordWrap(true);
  layout->addWidget(note_);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("TestsProblem"));
  problem_->setWordWrap(true);
  problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_->hide();
  layout->addWidget(problem_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  // No pane can be dragged down to nothing, so the list, the editors and the result stay
  // reachable.
  split->setChildrenCollapsible(false);
  list_ = new QListWidget(split);
  list_->setObjectName(QStringLiteral("TestList"));
  list_->setAccessibleName(QStringLiteral("Тесты"));
  list_->setTextElideMode(Qt::ElideRight);
  auto* texts = new QWidget(split);
  auto* textsLayout = new QVBoxLayout(texts);
  textsLayout->setContentsMargins(0, 0, 0, 0);
  // A text's caption, with the note and button shown while only the beginning of a large file is.
  const auto addCaption = [&](const QString& caption, const char* noteName, const char* buttonName,
                              QLabel*& note, QPushButton*& showAll) {
    auto* line = new QHBoxLayout();
    line->addWidget(new QLabel(caption, texts));
    // `note` and `showAll` are references to the caller's pointers, so these assignments set the
    // panel's members. Both widgets start hidden, and ShowPreview decides when they appear.
    note = new QLabel(texts);
    note->setObjectName(QLatin1String(noteName));
    showAll = MakeButton(texts, buttonName, QStringLiteral("Показать всё"),
                         QStringLiteral("Прочитать файл целиком (это может занять время)"));
    line->addWidget(note, 1);
    line->addWidget(showAll);
    note->hide();
    showAll->hide();
    textsLayout->addLayout(line);
  };
  addCaption(QStringLiteral("Ввод:"), "TestInputCutNote", "TestInputShowAll", inputCutNote_,
             inputShowAll_);
  input_ = MakeEditor(texts, "TestInput", QStringLiteral("Ввод теста"));
  textsLayout->addWidget(input_);
  addCaption(QStringLiteral("Ожидаемый вывод:"), "TestExpectedCutNote", "TestExpectedShowAll",
             expectedCutNote_, expectedShowAll_);
  expected_ = MakeEditor(texts, "TestExpected", QStringLiteral("Ожидаемый вывод теста"));
  textsLayout->addWidget(expected_);
  resultView_ = new TestResultView(split);
  split->addWidget(list_);
  split->addWidget(texts);
  split->addWidget(resultView_);
  // Spare width is shared 1:2:3 between the list, the editors and the result as the window grows.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 3);
  layout->addWidget(split, 1);

  // Starting a single-shot timer that is already running begins its 500 ms again, so a burst of
  // typing leads to one write, half a second after the last change.
  writeTimer_ = new QTimer(this);
  writeTimer_->setSingleShot(true);
  writeTimer_->setInterval(500);
  // The outcome of Flush is not needed here: on failure it shows the reason itself and leaves the
  // text marked as edited.
  connect(writeTimer_, &QTimer::timeout, this, [this] { Flush(); });

  // The panel starts and stops nothing by itself: these signals go to TestsController, which owns
  // the run and calls back into the panel.
  connect(runButton_, &QPushButton::clicked, this, &TestsPanel::RunRequested);
  connect(stop_, &QPushButton::clicked, this, &TestsPanel::StopRequested);
  // The commands that touch files go through Try, so an exception ends as text in the panel
  // instead of leaving a slot and reaching the event loop.
  connect(add_, &QPushButton::clicked, this, [this] { Try([this] { AddTest(); }); });
  connect(duplicate_, &QPushButton::clicked, this, [this] { Try([this] { DuplicateTest(); }); });
  connect(remove_, &QPushButton::clicked, this, [this] { Try([this] { RemoveTest(); }); });
  connect(up_, &QPushButton::clicked, this, [this] { Try([this] { MoveTest(-1); }); });
  connect(down_, &QPushButton::clicked, this, [this] { Try([this] { MoveTest(1); }); });
  connect(importFolder, &QAction::triggered, this, [this] { Try([this] { ImportFolder(); }); });
  connect(importZip, &QAction::triggered, this, [this] { Try([this] { ImportZip(); }); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int) { RowChanged(); });
  // textChanged also comes when the program fills an editor with setPlainText; `loading_` is what
  // tells that from typing.
  connect(input_, &QPlainTextEdit::textChanged, this, [this] { EditorsChanged(true); });
  connect(expected_, &QPlainTextEdit::textChanged, this, [this] { EditorsChanged(false); });
  connect(inputShowAll_, &QPushButton::clicked, this,
          [this] { Try([this] { ShowWholeInput(); }); });
  connect(expectedShowAll_, &QPushButton::clicked, this,
          [this] { Try([this] { ShowWholeExpected(); }); });
  connect(resultView_, &TestResultView::SaveAsExpectedClicked, this,
          [this] { Try([this] { SaveOutputAsExpected(); }); });
  connect(resultView_, &TestResultView::RunInConsoleClicked, this, [this] {
    if (CurrentTest() >= 0) emit RunInConsoleRequested(CurrentTest());
  });
  // Without a source file there is no folder, and the link does nothing.
  connect(folderLink_, &QLabel::linkActivated, this, [this] {
    if (openFolder_ && folder_) openFolder_(Utf8(folder_->Dir()));
  });
  // The time and the mode are taken at once. The tolerance waits for Enter or the loss of focus,
  // so a half-typed "0," is not read as a number.
  connect(timeLimit_, &QDoubleSpinBox::valueChanged, this, [this] { SettingsEdited(); });
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { SettingsEdited(); });
  connect(tolerance_, &QLineEdit::editingFinished, this, [this] { SettingsEdited(); });
  SetSource({});
}

// The flush reads the editors and may show a problem. It works here because the child widgets are
// deleted later, by the base class destructor.
TestsPanel::~TestsPanel() {
  // The last keystrokes are written even when the window closes right after them.
  Flush();
}

// Runs a command and shows what it threw. The command stops at the throw, but the caller goes on
// and is not told, so whatever the command was to fill must already hold a usable value, as
// `settings_` in SetSource and `tests_` in Reload do.
void TestsPanel::Try(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    ShowProblem(Utf8(error.what()));
  }
}

// An empty text hides the line. The colour is worked out from the palette at the time of the call,
// which is why changeEvent shows the same text again.
void TestsPanel::ShowProblem(const QString& text) {
  problem_->setText(text);
  problem_->setStyleSheet(
      QStringLiteral("color: %1;").arg(TestColoursFor(palette()).failed.name()));
  problem_->setVisible(!text.isEmpty());
}

QString TestsPanel::ProblemText() const { return problem_->text(); }

void TestsPanel::SetFolderOpener(std::function<void(const QString&)> open) {
  openFolder_ = std::move(open);
}

void TestsPanel::SetTextFont(const QFont& font) {
  input_->setFont(font);
  expected_->setFont(font);
  list_->setFont(font);
  // Wide enough for most verdict lines; a longer one is cut with "…" and whole in its tooltip.
  list_->setMinimumWidth(
      QFontMetrics(font).horizontalAdvance(QStringLiteral("Тест 12: Неверный ответ (1234 мс)")) +
      24);
  resultView_->SetTextFont(font);
}

// Moves the panel to another source file. The order matters: the pending edit is flushed while
// `folder_`, `tests_` and `shownIndex_` still describe the old file, and then they are replaced.
// An empty name has no folder, so for it the early return does not apply and the panel is reset
// again.
void TestsPanel::SetSource(const std::string& sourceFile) {
  if (folder_ && sourceFile == source_) return;
  // Another file's tests take the editors: an edit that could not be written is lost,
  // and the panel keeps saying so rather than letting it go unnoticed.
  const QString lost = Flush() ? QString() : ProblemText();
  // Whatever the run of the tests before still brings is not about these.
  running_ = false;
  ++run_;
  source_ = sourceFile;
  folder_.reset();
  settings_ = {};
  // Cleared before the new folder is read, so that a message from loading its settings or its
  // tests remains visible.
  ShowProblem({});
  if (!source_.empty()) {
    // If the settings cannot be loaded, the defaults assigned above stay in force and the tests
    // are still listed.
    folder_.emplace(source_);
    Try([this] { settings_ = folder_->LoadSettings(); });
  }
  SetSettings(settings_);
  ShowSummary({}, false, false);
  Reload(0);
  if (!lost.isEmpty()) {
    // Cuts Flush's message before the sentence saying the text stayed in the panel, which is no
    // longer true: "Тест 3 не записан: причина. Набранный текст остался..." becomes "Тест 3 не
    // записан: причина. Правка теста прежнего файла не сохранена." The searched words have to
    // match both failure messages in Flush.
    ShowProblem(lost.left(lost.indexOf(QStringLiteral(". Набранный текст"))) +
                QStringLiteral(". Правка теста прежнего файла не сохранена."));
  }
}

// Puts settings into the widgets. Their change signals arrive during these calls, and `loading_`
// makes SettingsEdited ignore them; otherwise a half-filled set of widgets would be read back and
// saved as an edit.
void TestsPanel::SetSettings(const testrun::TestSettings& settings) {
  settings_ = settings;
  loading_ = true;
  timeLimit_->setValue(settings.timeLimitMs / 1000.0);
  for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i) {
    if (kModes[i] == settings.compare.mode) mode_->setCurrentIndex(i);
  }
  // Six significant digits, in exponent form for small values: 0.000001 is shown as "1e-06", which
  // SettingsEdited can parse again.
  tolerance_->setText(QString::number(settings.compare.tolerance, 'g', 6));
  tolerance_->setVisible(settings.compare.mode == testrun::CompareMode::Numbers);
  loading_ = false;
}

// Collects the widgets into a copy of the current settings, so a value that cannot be accepted
// keeps what it was.
void TestsPanel::SettingsEdited() {
  if (loading_) return;
  testrun::TestSettings edited = settings_;
  // Rounded, not truncated: a product of doubles may land just under the whole number. 1.5 s gives
  // 1500 ms.
  edited.timeLimitMs = static_cast<std::uint32_t>(std::lround(timeLimit_->value() * 1000));
  // A combo box with nothing selected reports -1, which is taken as the first mode.
  edited.compare.mode = kModes[std::max(0, mode_->currentIndex())];
  bool ok = false;
  // Both "0,001" and "0.001" are accepted. The replacement works on the copy that text() returns,
  // so the field keeps what was typed.
  const double tolerance =
      tolerance_->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  // The range is from 0 up to but not including 1. With "1" or "abc" the old tolerance stays,
  // while the other changes are still taken.
  if (ok && tolerance >= 0 && tolerance < 1) edited.compare.tolerance = tolerance;
  tolerance_->setVisible(edited.compare.mode == testrun::CompareMode::Numbers);
  // Leaving the tolerance field ends here when nothing was changed, and the settings file is not
  // written again.
  if (edited == settings_) return;
  settings_ = edited;
  Try([this] { SaveSettingsIfTests(); });
}

// The settings live in the tests folder, which exists only while there are tests;
// until the first test they are kept here and written with it.
void TestsPanel::SaveSettingsIfTests() {
  // Asks the folder and not `tests_`: after an Add or an import this runs before Reload, when
  // `tests_` still holds the earlier list.
  if (folder_ && !folder_->List().empty()) folder_->SaveSettings(settings_);
}

// Reads the folder anew instead of handing out `tests_`, and may throw; TestsController catches
// that and shows it in the panel.
std::vector<testrun::TestFiles> TestsPanel::Tests() const {
  return folder_ ? folder_->List() : std::vector<testrun::TestFiles>{};
}

std::string TestsPanel::Folder() const { return folder_ ? folder_->Dir() : std::string(); }

int TestsPanel::TestCount() const { return list_->count(); }
int TestsPanel::CurrentTest() const { return list_->currentRow(); }
// Works like a click on the row: it goes through RowChanged, so the selection returns to the old
// test when that test's text cannot be written.
void TestsPanel::SetCurrentTest(int index) { list_->setCurrentRow(index); }

// Null for an index out of range and for a test without a verdict. The pointer leads into
// `results_`, so it must not be kept past a Reload or an edit of that test.
const testrun::TestResult* TestsPanel::ResultOf(int index) const {
  if (index < 0 || index >= static_cast<int>(results_.size()) || !results_[index]) return nullptr;
  return &*results_[index];
}

// The path of one side of a test. A test that lacks the file gets the path where it would be
// created: its number's name with ".in" or ".out" in the tests folder. The file therefore need not
// exist. An index outside `tests_` throws.
std::string TestsPanel::FileOf(int index, bool input) const {
  const testrun::TestFiles& test = tests_.at(static_cast<std::size_t>(index));
  const std::string& file = input ? test.input : test.expected;
  if (!file.empty()) return file;
  return testrun::Utf8Of(
      testrun::PathOf(folder_->Dir()) /
      testrun::PathOf(testrun::TestFolder::NumberName(test.number) + (input ? ".in" : ".out")));
}

// Rebuilds the list from the folder and loads the test at `select`. Indexes may have shifted, so
// the verdicts are dropped, and the edit marks are cleared without writing; callers that may have
// pending text call Flush first.
void TestsPanel::Reload(int select) {
  tests_.clear();
  // When the folder cannot be read, the list stays empty and the reason is shown.
  if (folder_) Try([this] { tests_ = folder_->List(); });
  const std::size_t count = tests_.size();
  results_.assign(count, std::nullopt);
  shownIndex_ = -1;
  inputDirty_ = expectedDirty_ = false;
  {
    // Clearing and filling the list would send currentRowChanged and run RowChanged on a
    // half-built list. The signal is held back and LoadCurrent is called once afterwards.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (std::size_t i = 0; i < count; ++i) {
      list_->addItem(QString());
      UpdateRow(static_cast<int>(i));
    }
    // With no tests the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; hence the check of `count`.
    if (count > 0) list_->setCurrentRow(std::clamp(select, 0, static_cast<int>(count) - 1));
  }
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
  UpdateFolderLink();
  UpdateButtons();
}

// The list has already moved to the new row when this runs, while `shownIndex_` still names the
// test in the editors. Flush writes to `shownIndex_`, so the text goes to the test it was typed
// for.
void TestsPanel::RowChanged() {
  // A test whose text could not be written stays in the editors: another test
  // loaded over it would lose what was typed.
  if (!Flush()) {
    // Going back must not send the signal again: it would run this method a second time and repeat
    // the failed write, with its question about lost characters.
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(shownIndex_);
    return;
  }
  LoadCurrent();
}

// Fills one side: its editor, its note, and the flags from which UpdateButtons decides whether it
// can be edited. A non-empty `locked` is the reason the file is not edited, and it takes
// precedence over the note about a cut text. Callers set `loading_` around the call, or the new
// text would count as typed.
void TestsPanel::ShowPreview(bool input, const TestPreview& preview, const QString& locked) {
  QPlainTextEdit* edit = input ? input_ : expected_;
  QLabel* note = input ? inputCutNote_ : expectedCutNote_;
  QPushButton* showAll = input ? inputShowAll_ : expectedShowAll_;
  (input ? inputCut_ : expectedCut_) = !preview.complete;
  (input ? inputLocked_ : expectedLocked_) = !locked.isEmpty();
  // Kept beside the editor so that Flush can tell a real change from one that was taken back.
  const QString text = Utf8(preview.text);
  (input ? loadedInput_ : loadedExpected_) = text;
  edit->setPlainText(text);
  if (!locked.isEmpty()) {
    note->setText(locked + QStringLiteral("; не изменяется"));
  } else if (!preview.complete) {
    note->setText(QStringLiteral("показано начало: %1 из %2")
                      .arg(Utf8(SizeText(kPreviewBytes)), Utf8(SizeText(preview.size))));
  }
  note->setVisible(!locked.isEmpty() || !preview.complete);
  // A locked side gets no button: reading the whole file would not make it editable.
  showAll->setVisible(locked.isEmpty() && !preview.complete);
}

// Loads the selected test into both editors, or empties them when no row is selected. It does not
// write what was there before, so RowChanged and the commands flush first.
void TestsPanel::LoadCurrent() {
  const int index = list_->currentRow();
  loading_ = true;
  TestPreview previews[2];
  QString locked[2];
  if (index >= 0 && index < static_cast<int>(tests_.size())) {
    shownIndex_ = index;
    // Each file on its own: one that cannot be read leaves the other shown. One that cannot
    // be read, or is a link or no regular file, is not edited: its text would replace it unseen.
    for (int side = 0; side < 2; ++side) {
      const bool input = side == 0;
      const testrun::TestFiles& test = tests_[static_cast<std::size_t>(index)];
      try {
        // Checked before reading: when this throws, the file is not read, and the message becomes
        // the reason shown beside the editor.
        CheckTestFileWritable(FileOf(index, input));
        previews[side] = ReadTestPreview(input ? test.input : test.expected);
      } catch (const std::exception& error) {
        locked[side] = Utf8(error.what());
      }
    }
  } else {
    shownIndex_ = -1;
  }
  ShowPreview(true, previews[0], locked[0]);
  ShowPreview(false, previews[1], locked[1]);
  loading_ = false;
  inputDirty_ = expectedDirty_ = false;
  // Comes after both editors are filled, because the result view takes the expected text from the
  // editor.
  ShowCurrentResult();
  UpdateButtons();
}

// Replaces the shown beginning with the text read up to the larger limit. If that is the whole
// file, the cut flag goes and UpdateButtons makes the editor writable; a file beyond this limit
// too stays cut and read-only.
void TestsPanel::ShowWholeInput() {
  if (shownIndex_ < 0 || !inputCut_) return;
  loading_ = true;
  ShowPreview(true, ReadTestPreview(FileOf(shownIndex_, true), platform::kMaxReadBytes), {});
  loading_ = false;
  UpdateButtons();
}

void TestsPanel::ShowWholeExpected() {
  if (shownIndex_ < 0 || !expectedCut_) return;
  loading_ = true;
  ShowPreview(false, ReadTestPreview(FileOf(shownIndex_, false), platform::kMaxReadBytes), {});
  loading_ = false;
  // The view was given the file's name while the text was cut; now it can compare with the
  // editor's full text.
  ShowCurrentResult();
  UpdateButtons();
}

// Marks the side as edited and starts the delayed write. Without a shown test there is no file the
// text could belong to.
void TestsPanel::EditorsChanged(bool input) {
  if (loading_ || shownIndex_ < 0) return;
  (input ? inputDirty_ : expectedDirty_) = true;
  writeTimer_->start();
  // The last verdict was about the old text.
  if (shownIndex_ < static_cast<int>(results_.size()) && results_[shownIndex_]) {
    // Dropped at the edit itself, without waiting for the write. The verdicts of the other tests
    // stay.
    results_[shownIndex_].reset();
    UpdateRow(shownIndex_);
  }
}

// Writes the edited sides of the shown test. True means that nothing is left unwritten, including
// when there was nothing to write; false means the text is still in the editors, still marked,
// with the reason shown. Callers must not load other text or start a run after false. The sides
// are handled one by one: if the input is written and the expected output fails, the next call
// tries the latter alone.
bool TestsPanel::Flush() {
  writeTimer_->stop();
  if ((!inputDirty_ && !expectedDirty_) || !folder_ || shownIndex_ < 0 ||
      shownIndex_ >= static_cast<int>(tests_.size())) {
    return true;
  }
  // Only the file that was edited is written: the other keeps its bytes, its code
  // page and its line ends as the teacher made them.
  const std::pair<bool*, QPlainTextEdit*> sides[] = {{&inputDirty_, input_},
                                                     {&expectedDirty_, expected_}};
  for (const auto& [dirty, edit] : sides) {
    if (!*dirty) continue;
    const bool input = edit == input_;
    // Typed and taken back (Ctrl+Z): the file already holds this text.
    if (edit->toPlainText() == (input ? loadedInput_ : loadedExpected_)) {
      *dirty = false;
      continue;
    }
    const std::string file = FileOf(shownIndex_, input);
    const std::string text = edit->toPlainText().toStdString();
    try {
      // Checked again although LoadCurrent did so: the file may have been replaced on disk since
      // it was loaded.
      CheckTestFileWritable(file);
      // The file keeps its own code page and line ends (a teacher's UTF-8 answer stays UTF-8);
      // an editable text is a whole file, small enough to read here.
      const testrun::TestFileStyle style = testrun::StyleOf(
          platform::FileExists(file) ? platform::ReadWholeFile(file) : std::string());
      const std::vector<Cp866LineLoss> losses = testrun::LossesInStyle(text, style);
      // Asked only when the file's own encoding cannot hold some character of the text. If the
      // user declines, the file is left untouched.
      if (!losses.empty() &&
          !Ui().ConfirmLossySave(this, QString::fromStdString(Cp866LossQuestion(losses)))) {
        ShowProblem(QStringLiteral("Тест %1 не записан: в нём есть знаки, которых нет в CP866. "
                                   "Набранный текст остался в панели.")
                        .arg(shownIndex_ + 1));
        // The side stays marked, so the next Flush asks again.
        return false;
      }
      platform::CreateFolders(folder_->Dir());
      platform::WriteWholeFile(file, testrun::EncodeInStyle(text, style));
    } catch (const std::exception& error) {
      ShowProblem(QStringLiteral("Тест %1 не записан: %2. Набранный текст остался в панели; "
                                 "он будет записан, когда это станет возможно.")
                      .arg(shownIndex_ + 1)
                      .arg(Utf8(error.what())));
      return false;
    }
    *dirty = false;
    (input ? loadedInput_ : loadedExpected_) = edit->toPlainText();
    // If the test had no such file until now, its path is recorded, and later reads find the new
    // file.
    testrun::TestFiles& test = tests_[static_cast<std::size_t>(shownIndex_)];
    (input ? test.input : test.expected) = file;
  }
  // Both failure messages above contain these words, as does the one SetSource builds from them,
  // so a successful write removes those and leaves an unrelated problem, such as a failed import,
  // on screen.
  if (problem_->text().contains(QStringLiteral(" не записан: "))) ShowProblem({});
  return true;
}

// Does nothing without a source file, during a run, or while the typed text cannot be written,
// since the Reload below would discard it. The other commands that change the list begin with the
// same checks.
void TestsPanel::AddTest() {
  if (!folder_ || running_ || !Flush()) return;
  // Taken before Add, after which the folder is no longer empty. For the first test the settings,
  // held in memory until then, are written too.
  const bool first = folder_->List().empty();
  const std::size_t index = folder_->Add({});
  if (first) SaveSettingsIfTests();
  Reload(static_cast<int>(index));
  input_->setFocus();
}

void TestsPanel::RemoveTest() {
  const int index = CurrentTest();
  if (!folder_ || running_ || index < 0 || !Flush()) return;
  folder_->Remove(static_cast<std::size_t>(index));
  // Selects the test that moved into the freed place, or the new last one: after removing row 2 of
  // three, Reload brings 2 down to 1.
  Reload(index);
}

void TestsPanel::DuplicateTest() {
  const int index = CurrentTest();
  // Flushing first puts the latest typing into the files the copy is made from.
  if (!folder_ || running_ || index < 0 || !Flush()) return;
  Reload(static_cast<int>(folder_->Duplicate(static_cast<std::size_t>(index))));
}

// `step` is -1 for up and 1 for down. With three tests, row 2 moved down would become 3 and is
// refused. The check of `index` is needed on its own: with nothing selected, -1 + 1 gives 0, which
// would pass as a target.
void TestsPanel::MoveTest(int step) {
  const int index = CurrentTest();
  const int to = index + step;
  if (!folder_ || running_ || index < 0 || to < 0 || to >= TestCount() || !Flush()) return;
  folder_->Move(static_cast<std::size_t>(index), static_cast<std::size_t>(to));
  Reload(to);
}

void TestsPanel::ImportFolder() {
  if (!folder_ || running_ || !Flush()) return;
  const std::optional<QString> dir = Ui().ExistingDirectory(this);
  if (!dir) return;
  // This yields the plan; the tests are added in ImportPlanned, after the user has agreed.
  const testrun::ImportPlan plan = testrun::PlanImport(dir->toStdString());
  ImportPlanned(plan);
}

void TestsPanel::ImportZip() {
  if (!folder_ || running_ || !Flush()) return;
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
  // The result says whether to go on. Reports in the first 300 ms open no window; the first later
  // one does, and from then on the window's answer is passed back to the unpacking.
  options.progress = [&](int percent) {
    if (!progress && clock.elapsed() < 300) return true;
    if (!progress) progress = Ui().StartProgress(this, QStringLiteral("Распаковка архива..."));
    return progress->Update(percent);
  };
  // Declared outside the try so that the unpacked archive lives on while ImportPlanned works from
  // its plan.
  std::unique_ptr<testrun::ArchiveImport> archive;
  try {
    archive = std::make_unique<testrun::ArchiveImport>(file->toStdString(), options);
  } catch (const testrun::ZipError& error) {
    // The progress window goes before any message about the archive.
    progress.reset();
    // A faulty archive is reported in a message box; other exceptions pass on to Try and appear in
    // the panel's problem line.
    Ui().Message(this, QString::fromUtf8(error.what()));
    return;
  } catch (const testrun::UnpackCancelled&) {
    // Stopped while unpacking: nothing was imported, nothing to say.
    return;
  }
  // Closed before ImportPlanned asks its question and opens a progress window of its own.
  progress.reset();
  ImportPlanned(archive->Plan());
}

// The text for the question and for the message that nothing was found. For 15 tests it gives 12
// lines and then "… и ещё 3". The skipped entries have a limit of their own, so a long list of
// tests does not push their reasons out.
static QString ImportPlanText(const testrun::ImportPlan& plan) {
  // A list a teacher reads in a message box: the first lines of each list, then how many more.
  constexpr std::size_t kShown = 12;
  QString text = QStringLiteral("Найдено тестов: %1.").arg(plan.tests.size());
  for (std::size_t i = 0; i < plan.tests.size() && i < kShown; ++i) {
    const testrun::PlannedTest& test = plan.tests[i];
    // Both names go in through one arg call: with two chained calls, a "%2" inside the first file
    // name would be taken for the second placeholder.
    text += QStringLiteral("\n  %1 → %2").arg(QString::fromStdString(test.inputSource),
                                               QString::fromStdString(test.expectedSource));
  }
  if (plan.tests.size() > kShown) {
    text += QStringLiteral("\n  … и ещё %1").arg(plan.tests.size() - kShown);
  }
  if (!plan.skipped.empty()) {
    text += QStringLiteral("\n\nПропущено: %1.").arg(plan.skipped.size());
    for (std::size_t i = 0; i < plan.skipped.size() && i < kShown; ++i) {
      text += QStringLiteral("\n  %1: %2").arg(QString::fromStdString(plan.skipped[i].source),
                                                QString::fromStdString(plan.skipped[i].reason));
    }
    if (plan.skipped.size() > kShown) {
      text += QStringLiteral("\n  … и ещё %1").arg(plan.skipped.size() - kShown);
    }
  }
  return text;
}

// Second half of both imports: shows the plan, asks, copies the tests and reloads the list. The
// callers have already flushed the editors and checked that a folder exists and no run is going
// on.
void TestsPanel::ImportPlanned(const testrun::ImportPlan& plan) {
  if (plan.tests.empty()) {
    QString text = QStringLiteral("Здесь нет тестов: нет пар из входного файла и ответа с тем же "
                                  "именем (01.in и 01.out, 01 и 01.a, 01.in и 01.ans, папки с "
                                  "input.txt и output.txt).");
    if (!plan.skipped.empty()) text += QStringLiteral("\n\n") + ImportPlanText(plan);
    Ui().Message(this, text);
    return;
  }
  // With an empty list there is nothing to replace, so the question offers no such choice.
  const bool hasTests = TestCount() > 0;
  const ImportChoice choice = Ui().AskImport(
      this, ImportPlanText(plan) + (hasTests ? QStringLiteral("\n\nДобавить их к тестам задачи "
                                                             "или заменить ими имеющиеся?")
                                             : QStringLiteral("\n\nДобавить их?")),
      hasTests);
  if (choice == ImportChoice::Cancel) return;
  const testrun::ImportMode mode =
      choice == ImportChoice::Replace ? testrun::ImportMode::Replace : testrun::ImportMode::Add;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<ProgressWindow> progress;
  const testrun::ImportProgress copied = [&](std::size_t done, std::size_t total) {
    if (!progress && clock.elapsed() < 300) return true;
    if (!progress) progress = Ui().StartProgress(this, QStringLiteral("Импорт тестов..."));
    // Whole percent rounded down: 3 of 8 gives 37. A total of zero counts as finished, which
    // avoids dividing by it.
    return progress->Update(total == 0 ? 100 : static_cast<int>(done * 100 / total));
  };
  // Must be read before the import fills the folder.
  const bool first = folder_->List().empty();
  // The row to select afterwards. Adding to four tests keeps rows 0 to 3 and selects row 4, the
  // first new one; after a replacement it is row 0.
  const int before = mode == testrun::ImportMode::Replace ? 0 : TestCount();
  std::size_t added = 0;
  try {
    added = testrun::ApplyImport(plan, *folder_, mode, copied);
  } catch (const testrun::ImportCancelled&) {
    // Nothing was changed: the tests stay as they were.
    return;
  }
  progress.reset();
  if (first) SaveSettingsIfTests();
  Reload(before);
  QString summary = mode == testrun::ImportMode::Replace
                        ? QStringLiteral("Тесты заменены: %1").arg(added)
                        : QStringLiteral("Добавлено тестов: %1").arg(added);
  if (!plan.skipped.empty()) summary += QStringLiteral(", пропущено: %1").arg(plan.skipped.size());
  // No verdict's colour: the earlier run's summary is gone.
  ShowSummary(summary, false, false);
}

void TestsPanel::UpdateAllRows() {
  for (int i = 0; i < TestCount(); ++i) UpdateRow(i);
}

void TestsPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // Another theme: every colour chosen for the old one is chosen again.
  UpdateAllRows();
  ShowSummary(summary_, summaryFailed_, summaryColoured_);
  if (!problem_->text().isEmpty()) ShowProblem(problem_->text());
  ShowCurrentResult();
}

// Gives the view the verdict and the expected text of the selected test. The text comes from the
// editor, so the comparison matches what is on screen, even if it is not yet written. For a cut
// text the file's path goes along with its beginning.
void TestsPanel::ShowCurrentResult() {
  const int index = CurrentTest();
  std::string expected;
  std::string expectedFile;
  if (index >= 0) expected = expected_->toPlainText().toStdString();
  // The editor holds only the beginning of a large file: the view reads the part it shows.
  if (index >= 0 && expectedCut_ && index < static_cast<int>(tests_.size())) {
    expectedFile = tests_[static_cast<std::size_t>(index)].expected;
  }
  resultView_->Show(ResultOf(index), expected, expectedFile);
  // Needs a test but no verdict: a test that has not been checked can still be run in a console.
  resultView_->RunInConsoleButton()->setEnabled(index >= 0 && !running_);
  // The output belongs to this run's verdict; while tests run the files stay as they are.
  if (running_) resultView_->SaveAsExpectedButton()->setEnabled(false);
}

// Brings the buttons and the read-only state of the editors in line with the folder, the
// selection, the run and the cut and locked flags. It has to be called after any of these change.
void TestsPanel::UpdateButtons() {
  const bool haveFolder = folder_.has_value();
  const bool haveTest = CurrentTest() >= 0;
  const bool editable = haveFolder && !running_;
  add_->setEnabled(editable);
  import_->setEnabled(editable);
  duplicate_->setEnabled(editable && haveTest);
  remove_->setEnabled(editable && haveTest);
  up_->setEnabled(editable && haveTest && CurrentTest() > 0);
  // The last row has nowhere to go: with three tests, row 2 gives 3 < 3.
  down_->setEnabled(editable && haveTest && CurrentTest() + 1 < TestCount());
  // Only the beginning of a large file is shown: written back, it would cut the file.
  input_->setReadOnly(!editable || !haveTest || inputCut_ || inputLocked_);
  expected_->setReadOnly(!editable || !haveTest || expectedCut_ || expectedLocked_);
  // No check of the folder is needed: without one the list has no rows.
  runButton_->setEnabled(!running_ && TestCount() > 0);
  stop_->setEnabled(running_);
  // Here the button is only ever switched off; when no tests run it keeps the state it had.
  if (running_) resultView_->SaveAsExpectedButton()->setEnabled(false);
}
