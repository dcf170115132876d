// The find and replace bar below the editor: search as you type, match count, options, replace.
#include "forms/panels/find_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/services/app_theme.h"
#include "forms/services/ui_seam.h"

namespace {

// Runs search and replace in the editor from a bar of fields, options and buttons. Each operation
// builds a new TextFinder from the widgets' present state, so there is no second copy of the
// options to keep in step. Typing or toggling an option goes through Search, which finds a match
// and passes on to ShowCount for highlighting and counting; the replace actions use the same
// finder with the replacement text. Outcomes and pattern errors end in SetResult, which also
// remembers whether the text is a problem so that it can be coloured again after a theme change.
QPushButton* MakeButton(const QString& text, QWidget* parent, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeOption(const QString& text, QWidget* parent, const char* name) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

// The bar keeps a reference to the editor, so the editor must outlive it.
FindBar::FindBar(EditorComponent& editor, QWidget* parent)
    : QFrame(parent), editor_(editor), search_(editor) {
  setObjectName(QStringLiteral("FindBar1"));
  setAccessibleName(QStringLiteral("Поиск и замена"));
  setFrameShape(QFrame::NoFrame);

  auto* findLabel = new QLabel(QStringLiteral("Найти:"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setAccessibleName(QStringLiteral("Найти"));
  findLabel->setBuddy(FindEdit);
  QPushButton* previous = MakeButton(QStringLiteral("Предыдущее"), this, "FindPreviousButton");
  previous->setToolTip(QStringLiteral("Предыдущее совпадение (Shift+F3)"));
  QPushButton* next = MakeButton(QStringLiteral("Следующее"), this, "FindNextButton");
  next->setToolTip(QStringLiteral("Следующее совпадение (F3)"));
  MatchCase = MakeOption(QStringLiteral("Учитывать регистр"), this, "MatchCase");
  WholeWord = MakeOption(QStringLiteral("Слово целиком"), this, "WholeWord");
  Regex = MakeOption(QStringLiteral("Регулярное выражение"), this, "Regex");
  Result = new QLabel(this);
  Result->setObjectName(QStringLiteral("FindResult"));
  Result->setAccessibleDescription(QStringLiteral("Результат поиска"));
  // Room for a long count is reserved at the start, so the bar does not have to widen as the
  // numbers grow.
  Result->setMinimumWidth(
      Result->fontMetrics().horizontalAdvance(QStringLiteral("99999 из 99999")));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("FindCloseButton"));
  close->setText(QStringLiteral("✕"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Закрыть (Escape)"));
  close->setAccessibleName(QStringLiteral("Закрыть поиск"));

  ReplaceRow = new QWidget(this);
  ReplaceRow->setObjectName(QStringLiteral("ReplaceRow"));
  auto* replaceLabel = new QLabel(QStringLiteral("Заменить на:"), ReplaceRow);
  ReplaceEdit = new QLineEdit(ReplaceRow);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
  ReplaceEdit->setAccessibleName(QStringLiteral("Заменить на"));
  replaceLabel->setBuddy(ReplaceEdit);
  QPushButton* replace = MakeButton(QStringLiteral("Заменить"), ReplaceRow, "ReplaceButton");
  QPushButton* replaceAll =
      MakeButton(QStringLiteral("Заменить все"), ReplaceRow, "ReplaceAllButton");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  auto* findButtons = new QHBoxLayout();
  findButtons->addWidget(previous);
  findButtons->addWidget(next);
  findButtons->addWidget(MatchCase);
  findButtons->addWidget(WholeWord);
  findButtons->addWidget(Regex);
  findButtons->addWidget(Result, 1);
  findButtons->addWidget(close);
  grid->addLayout(findButtons, 0, 2);
  auto* replaceLayout = new QHBoxLayout(ReplaceRow);
  replaceLayout->setContentsMargins(0, 0, 0, 0);
  replaceLayout->addWidget(replaceLabel);
  replaceLayout->addWidget(ReplaceEdit, 1);
  replaceLayout->addWidget(replace);
  replaceLayout->addWidget(replaceAll);
  replaceLayout->addStretch(1);
  grid->addWidget(ReplaceRow, 1, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 2);
  // Tab goes from the search text to the replacement, as in every editor's replace box; the
  // buttons and options follow. Hidden widgets (the replace row in find mode) are skipped.
  QWidget* const tabOrder[] = {FindEdit,  ReplaceEdit, previous, next,       MatchCase,
                               WholeWord, Regex,       replace,  replaceAll, close};
  // The pairs are linked from first to last, each starting at the widget the previous call placed;
  // setting them in another order would not give this chain.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  // The labels line up with the fields above and below.
  replaceLabel->setMinimumWidth(findLabel->sizeHint().width());
  // Each label gets at least the other's natural width: with hints of 40 and 80 pixels both come
  // to 80, and the two fields start at the same place.
  findLabel->setMinimumWidth(replaceLabel->sizeHint().width());

  // textChanged also fires when code sets the text, which is why Open blocks the field's signals
  // while it fills it in.
  connect(FindEdit, &QLineEdit::textChanged, this, [this] { Search(EditorSearch::Step::Here); });
  for (QCheckBox* option : {MatchCase, WholeWord, Regex}) {
    connect(option, &QCheckBox::toggled, this, [this] { Search(EditorSearch::Step::Here); });
  }
  connect(next, &QPushButton::clicked, this, &FindBar::FindNext);
  connect(previous, &QPushButton::clicked, this, &FindBar::FindPrevious);
  connect(close, &QToolButton::clicked, this, &FindBar::CloseBar);
  connect(replace, &QPushButton::clicked, this, &FindBar::ReplaceCurrent);
  connect(replaceAll, &QPushButton::clicked, this, &FindBar::ReplaceAll);
  // Both fields are filtered so that Enter can mean search in one and replace in the other.
  FindEdit->installEventFilter(this);
  ReplaceEdit->installEventFilter(this);
  hide();
}

TextFinder FindBar::Finder() const {
  FindOptions options;
  options.pattern = FindEdit->text();
  options.matchCase = MatchCase->isChecked();
  options.wholeWord = WholeWord->isChecked();
  options.regex = Regex->isChecked();
  return TextFinder(options);
}

void FindBar::Open(bool withReplace) {
  const long start = Sci(editor_, Sb::SCI_GETSELECTIONSTART);
  const long end = Sci(editor_, Sb::SCI_GETSELECTIONEND);
  // A selection across lines is not taken, as the search field holds a single line; with no
  // selection the previous search text stays.
  if (start != end && Sci(editor_, Sb::SCI_LINEFROMPOSITION, start) ==
                          Sci(editor_, Sb::SCI_LINEFROMPOSITION, end)) {
    // Without the blocker setText would start a search while the bar may still be hidden, and the
    // call at the end of the method would repeat it.
    const QSignalBlocker quiet(FindEdit);
    FindEdit->setText(editor_.selectedText());
  }
  ReplaceRow->setVisible(withReplace);
  show();
  FindEdit->setFocus(Qt::ShortcutFocusReason);
  FindEdit->selectAll();
  // Runs after show(), because ShowCount highlights only when the bar is not hidden. It is also
  // needed when the text has not changed, since CloseBar cleared the highlighting.
  Search(EditorSearch::Step::Here);
}

void FindBar::ShowFind() { Open(false); }

void FindBar::ShowReplace() {
  Open(true);
  // With something to search for already in place, the replacement is the next thing to type;
  // otherwise the focus stays where Open put it, in the search field.
  if (!FindEdit->text().isEmpty()) {
    ReplaceEdit->setFocus(Qt::ShortcutFocusReason);
    ReplaceEdit->selectAll();
  }
}

// With a search text present the search runs even while the bar is closed: the match is looked
// for, but the bar is not opened and nothing is highlighted.
void FindBar::FindNext() {
  if (FindEdit->text().isEmpty()) {
    ShowFind();
    return;
  }
  Search(EditorSearch::Step::Next);
}

void FindBar::FindPrevious() {
  if (FindEdit->text().isEmpty()) {
    ShowFind();
    return;
  }
  Search(EditorSearch::Step::Previous);
}

void FindBar::CloseBar() {
  hide();
  search_.ClearHighlight();
  editor_.setFocus(Qt::OtherFocusReason);
}

void FindBar::Search(EditorSearch::Step step) {
  const TextFinder finder = Finder();
  if (!finder.CanSearch()) {
    search_.ClearHighlight();
    // A finder that cannot search but gives no error text just empties the result, without the
    // problem colour.
    SetResult(finder.Error(), !finder.Error().isEmpty());
    return;
  }
  const bool found = search_.Find(finder, step);
  ShowCount(finder, found);
}

void FindBar::ShowCount(const TextFinder& finder, bool found) {
  // Highlighting stays only while the bar is open: closing it is the one way to clear it.
  if (!isHidden()) search_.Highlight(finder);
  if (!found) {
    SetResult(QStringLiteral("Не найдено"), true);
    return;
  }
  const EditorSearch::Count count = search_.CountMatches(finder);
  // A positive current gives "3 из 12"; otherwise no number can be given for the match and only
  // the total is shown, as in "Найдено: 12".
  if (count.current > 0) {
    SetResult(QStringLiteral("%1 из %2").arg(count.current).arg(count.total), false);
  } else {
    SetResult(QStringLiteral("Найдено: %1").arg(count.total), false);
  }
}

void FindBar::ReplaceCurrent() {
  const TextFinder finder = Finder();
  if (!finder.CanSearch()) {
    SetResult(finder.Error(), !finder.Error().isEmpty());
    return;
  }
  search_.ReplaceCurrent(finder, ReplaceEdit->text());
  // The matches are counted again because the replacement has changed the text. The total decides
  // what is shown: when the last match has been replaced it is 0 and the result reads "Не
  // найдено".
  const EditorSearch::Count count = search_.CountMatches(finder);
  ShowCount(finder, count.total > 0);
}

void FindBar::ReplaceAll() {
  const TextFinder finder = Finder();
  if (!finder.CanSearch()) {
    SetResult(finder.Error(), !finder.Error().isEmpty());
    return;
  }
  // A long replace-all shows its progress and can be cancelled, which undoes it.
  std::unique_ptr<ProgressWindow> progress;
  // The progress window is created at the first progress call, so a replacement that reports no
  // progress shows no window. The value of Update goes back to the search as its answer on whether
  // to continue.
  const std::optional<qsizetype> replaced =
      search_.ReplaceAll(finder, ReplaceEdit->text(), [&](int percent) {
        if (!progress) progress = Ui().StartProgress(this, QStringLiteral("Замена..."));
        return progress->Update(percent);
      });
  // The window is destroyed before the result is shown, whether the replacement finished or was
  // cancelled.
  progress.reset();
  if (!isHidden()) search_.Highlight(finder);
  // An empty optional means cancelled and differs from 0, which means the run finished without
  // replacing anything; 0 is still shown in the problem colour.
  if (!replaced) {
    SetResult(QStringLiteral("Замена отменена, текст не изменён"), true);
    return;
  }
  SetResult(QStringLiteral("Заменено: %1").arg(*replaced), *replaced == 0);
}

QString FindBar::ResultText() const { return Result->text(); }

void FindBar::SetResult(const QString& text, bool problem) {
  Result->setText(text);
  problem_ = problem;
  // Starting from the bar's own palette each time drops the problem colour left on the label by an
  // earlier result.
  QPalette palette = this->palette();
  if (problem) palette.setColor(QPalette::WindowText, PanelColour(PanelRole::Problem));
  Result->setPalette(palette);
}

// SetResult sets the palette of the label and not of the bar, so handling the event here does not
// raise the same event for the bar again.
void FindBar::changeEvent(QEvent* event) {
  // The theme changed: the result's colour is taken from the new one.
  if (event->type() == QEvent::PaletteChange) SetResult(Result->text(), problem_);
  QFrame::changeEvent(event);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Escape from an option or a button of the bar (the fields handle theirs in eventFilter).
  if (event->key() == Qt::Key_Escape) {
    CloseBar();
    return;
  }
  QFrame::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      CloseBar();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // In the replacement field Enter replaces whatever the modifiers are; only in the search
      // field does Shift turn the direction round.
      if (watched == ReplaceEdit) {
        ReplaceCurrent();
      } else if (key->modifiers() & Qt::ShiftModifier) {
        FindPrevious();
      } else {
        FindNext();
      }
      // The key is consumed, so neither the field nor the bar's parents act on the same Enter.
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}
