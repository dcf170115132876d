// The completion list of the editor: entries that begin with the word before the caret.
#include "editor/completion.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QScrollBar>

#include "editor/completion_filter.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"

namespace {

// Offers stored entries that begin with the word before the caret and inserts the chosen one.
// Start finds the word, filters the entries, then inserts a lone match or opens the list under the
// word. While the list is open, HandleListKey takes the moving and choosing keys, and
// AfterEditorKey filters again from the text now in the editor. wordStart_ ties the steps
// together: Start sets it, AfterEditorKey checks that the caret is still in that word, and Choose
// replaces from there to the caret. shown_ holds the listed entries in row order, so a row number
// indexes both.
constexpr int kVisibleRows = 20;
constexpr int kListWidth = 262;
constexpr int kListFontPoints = 10;

}  // namespace

// The controller and the list are both children of the editor, so Qt deletes them with it.
CompletionController::CompletionController(QsciScintilla& editor)
    : QObject(&editor), editor_(editor), list_(new QListWidget(&editor)) {
  list_->setObjectName(QStringLiteral("completionList"));
  // A window of its own despite its parent, so the list can reach past the editor's edges; Start
  // therefore places it in screen coordinates.
  list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  list_->setAttribute(Qt::WA_ShowWithoutActivating);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font = EditorFont();
  font.setPointSize(kListFontPoints);
  list_->setFont(font);
  // The list never has the focus, so its selection would otherwise show in the inactive colour.
  QPalette palette = list_->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  list_->setPalette(palette);
  const int rowHeight = list_->fontMetrics().height() + 2;
  // Room for whole rows plus the frame: a font height of 16 gives rows of 18, so 20 rows and a
  // frame of 1 make 362.
  list_->resize(kListWidth, kVisibleRows * rowHeight + 2 * list_->frameWidth());
  list_->hide();
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Choose(list_->row(item)); });
}

CompletionController::~CompletionController() = default;

void CompletionController::SetItems(const std::vector<std::string>& items) {
  // The open list was filtered from the old entries and must not outlive them.
  Close();
  items_ = items;
}

bool CompletionController::IsShown() const { return list_->isVisible(); }

long CompletionController::WordStart(long caret) const {
  // In virtual space there is no word before the caret.
  if (Sci(editor_, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, Sci(editor_, Sb::SCI_GETMAINSELECTION)) >
      0) {
    return caret;
  }
  const long lineStart =
      Sci(editor_, Sb::SCI_POSITIONFROMLINE, Sci(editor_, Sb::SCI_LINEFROMPOSITION, caret));
  long start = caret;
  // Scans back byte by byte, never past the line's start. The cast keeps bytes from 0x80 up
  // positive, so UTF-8 characters are crossed whole. In "foo.ba" with the caret at 6, the scan
  // stops after the dot and gives 4.
  while (start > lineStart && IsCompletionWordByte(static_cast<unsigned char>(
                                  Sci(editor_, Sb::SCI_GETCHARAT, start - 1)))) {
    --start;
  }
  return start;
}

namespace {

std::string TextRange(const QsciScintilla& editor, long start, long end) {
  std::string text(static_cast<std::size_t>(end - start), '\0');
  if (end > start) {
    // Scintilla also writes a terminating NUL, which lands on the string's own terminator.
    editor.SendScintilla(Sb::SCI_GETTEXTRANGE, start, end, text.data());
  }
  return text;
}

}  // namespace

void CompletionController::Start() {
  Close();
  const long caret = Sci(editor_, Sb::SCI_GETCURRENTPOS);
  wordStart_ = WordStart(caret);
  std::vector<std::string> matches = MatchingEntries(items_, TextRange(editor_, wordStart_, caret));
  if (matches.empty()) return;
  if (matches.size() == 1) {
    // Choose looks the row up in shown_, so it is filled even though the list stays hidden.
    shown_ = std::move(matches);
    Choose(0);
    return;
  }
  Show(std::move(matches));
  // Anchored at the word's start, not the caret, so the list lines up with the text it completes;
  // the line height added to y puts it below the line.
  const long x = Sci(editor_, Sb::SCI_POINTXFROMPOSITION, 0, wordStart_);
  const long y = Sci(editor_, Sb::SCI_POINTYFROMPOSITION, 0, wordStart_) +
                 Sci(editor_, Sb::SCI_TEXTHEIGHT, Sci(editor_, Sb::SCI_LINEFROMPOSITION, caret));
  list_->move(editor_.viewport()->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
  list_->show();
}

void CompletionController::Show(std::vector<std::string> matches) {
  shown_ = std::move(matches);
  list_->clear();
  for (const std::string& entry : shown_) list_->addItem(QString::fromUtf8(entry));
  list_->setCurrentRow(0);
}

bool CompletionController::HandleListKey(QKeyEvent* e) {
  if (!IsShown()) return false;
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // The keypad modifier is not in the mask, so the keypad's Enter still chooses; with Shift, Ctrl
  // or Alt the key is left to the editor.
  if (mods != Qt::NoModifier) return false;
  const int row = list_->currentRow();
  const int last = list_->count() - 1;
  switch (e->key()) {
    case Qt::Key_Up:
      list_->setCurrentRow(std::max(0, row - 1));
      return true;
    case Qt::Key_Down:
      list_->setCurrentRow(std::min(last, row + 1));
      return true;
    case Qt::Key_PageUp:
      // A page is one row less than the visible rows, so one row stays in view as context: Page
      // Down from row 5 goes to 24, or to the last row if that comes first.
      list_->setCurrentRow(std::max(0, row - (kVisibleRows - 1)));
      return true;
    case Qt::Key_PageDown:
      list_->setCurrentRow(std::min(last, row + (kVisibleRows - 1)));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      Choose(row);
      return true;
    case Qt::Key_Escape:
      Close();
      return true;
    default:
      return false;
  }
}

void CompletionController::AfterEditorKey(const QString& typedText) {
  if (!IsShown()) return;
  const std::string typed = typedText.toStdString();
  if (typed.find_first_of(kEndOfTokenChars) != std::string::npos) {
    Close();
    return;
  }
  const long caret = Sci(editor_, Sb::SCI_GETCURRENTPOS);
  // Catches a caret that left the word, backwards or into another one: with wordStart_ at 4, a
  // caret at 12 in a word starting at 10 closes the list.
  if (caret < wordStart_ || WordStart(caret) != wordStart_) {
    Close();
    return;
  }
  std::vector<std::string> matches = MatchingEntries(items_, TextRange(editor_, wordStart_, caret));
  if (matches.empty()) {
    Close();
    return;
  }
  // Show selects the first row again, so an unchanged result leaves the user's row alone.
  if (matches != shown_) Show(std::move(matches));
}

void CompletionController::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) {
    Close();
    return;
  }
  // A copy, because Close empties shown_.
  const std::string entry = shown_[static_cast<std::size_t>(row)];
  Close();
  const long caret = Sci(editor_, Sb::SCI_GETCURRENTPOS);
  if (entry.empty() && caret == wordStart_) return;
  // Replaces the typed part instead of appending to it: "ba" from 4 to 6 becomes "bar" and the
  // caret goes to 7.
  Sci(editor_, Sb::SCI_SETTARGETSTART, wordStart_);
  Sci(editor_, Sb::SCI_SETTARGETEND, caret);
  SciText(editor_, Sb::SCI_REPLACETARGET, static_cast<long>(entry.size()), entry.data());
  Sci(editor_, Sb::SCI_GOTOPOS, wordStart_ + static_cast<long>(entry.size()));
  // Makes the new column the one that later Up and Down moves aim for.
  Sci(editor_, Sb::SCI_CHOOSECARETX);
}

void CompletionController::Close() {
  if (list_->isVisible()) list_->hide();
  shown_.clear();
}
