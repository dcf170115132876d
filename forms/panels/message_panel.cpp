// The compiler-message panel: a title bar with its buttons over a list of coloured rows.
#include "forms/panels/message_panel.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "forms/services/app_theme.h"
#include "forms/services/command_runner.h"
#include "forms/services/ui_seam.h"

namespace {

using buildtools::DiagnosticKind;
using buildtools::LogLineKind;

// Turns a compiler's log into rows of a list, some folded away, and keeps the raw output
// separately for copying and saving. Append takes the row data from each line, stores its text
// through Keep, and holds introductory lines in held_ until the message after them decides whether
// they fold. Finished rows collect in a local vector and reach rows_ in batches. FinishBuild must
// follow the last Append: it releases what is still held and selects the first error or, failing
// that, the first warning. Clear resets all of this for the next build, and eventFilter turns keys
// and clicks into folding or RowActivated.
PanelRole ColourOf(const buildtools::LogLine& line) {
  switch (line.kind) {
    case LogLineKind::Command:
      return PanelRole::Command;
    case LogLineKind::Failure:
      return PanelRole::Failure;
    case LogLineKind::Result:
      return PanelRole::Result;
    case LogLineKind::Output:
      break;
  }
  switch (line.diagnostic.kind) {
    case DiagnosticKind::Error:
      return PanelRole::Error;
    case DiagnosticKind::Warning:
      return PanelRole::Warning;
    case DiagnosticKind::Note:
      return PanelRole::Note;
    case DiagnosticKind::None:
      break;
  }
  return PanelRole::Output;
}

// gcc's quote of a source line and the caret line under it: "    4 |   x = 1" and "      |   ^".
bool IsQuoteLine(const std::string& text) {
  // For "    4 |   x = 1" the index goes from 4, past the digit to 5, past the space to 6, where
  // the bar is found. On a caret line it lands on the bar at once.
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  // The bar must have something before it: a line that begins with "|" is ordinary output.
  return i < text.size() && text[i] == '|' && i > 0;
}

// A line that belongs to the message printed just before it: a quote, a caret
// line, or another indented line that does not introduce the next message.
bool BelongsToLineBefore(const std::string& text) {
  if (IsQuoteLine(text)) return true;
  if (text.empty() || text[0] != ' ') return false;
  const std::size_t i = text.find_first_not_of(' ');
  // gcc indents the further lines of an include chain as "from b.h:3". They lead up to the next
  // message, so they must not be attached to the previous one. A line of spaces alone does not
  // belong either.
  return i != std::string::npos && text.compare(i, 5, "from ") != 0;
}

// At most `limit` bytes of `text`, cut before a UTF-8 continuation byte.
QString RowText(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return QString::fromUtf8(text);
  // Moves back to the start of a character: with a limit of 5 and four Latin letters followed by a
  // two-byte letter, byte 5 is a continuation byte, so the cut goes to 4 and the whole letter is
  // left out. The note about the cut is added on top of the limit.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(cut)) +
         QStringLiteral(" … (строка обрезана)");
}

}  // namespace

MessagePanel::MessagePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MessagePanel1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* titleBar = new QWidget(this);
  auto* titleLayout = new QHBoxLayout(titleBar);
  titleLayout->setContentsMargins(4, 1, 1, 1);
  auto* title = new QLabel(QStringLiteral("Сообщения компилятора"), titleBar);
  title->setObjectName(QStringLiteral("MessagePanelTitle"));
  titleLayout->addWidget(title, 1);

  copyAll_ = new QAction(QStringLiteral("Копировать всё"), this);
  copyAll_->setObjectName(QStringLiteral("MessagesCopyAll"));
  saveOutput_ = new QAction(QStringLiteral("Сохранить вывод..."), this);
  saveOutput_->setObjectName(QStringLiteral("MessagesSaveOutput"));
  for (QAction* action : {copyAll_, saveOutput_}) {
    auto* button = new QToolButton(titleBar);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    titleLayout->addWidget(button);
  }

  close_ = new QToolButton(titleBar);
  close_->setObjectName(QStringLiteral("MessagePanelClose"));
  close_->setText(QStringLiteral("×"));
  close_->setAutoRaise(true);
  close_->setToolTip(QStringLiteral("Закрыть (Esc)"));
  close_->setAccessibleName(QStringLiteral("Закрыть сообщения компилятора"));
  titleLayout->addWidget(close_);
  layout->addWidget(titleBar);

  list_ = new QListView(this);
  rows_ = new MessageRows(this);
  list_->setModel(rows_);
  list_->setObjectName(QStringLiteral("MessageList"));
  list_->setAccessibleName(QStringLiteral("Сообщения компилятора"));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setWordWrap(false);
  list_->setTextElideMode(Qt::ElideNone);
  ApplyListColours();
  // The context menu is built from the list's own actions, the same two objects the title bar's
  // buttons use.
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);
  list_->addAction(copyAll_);
  list_->addAction(saveOutput_);
  list_->installEventFilter(this);
  // Mouse events arrive at the viewport while key and font events arrive at the list, so both need
  // the filter.
  list_->viewport()->installEventFilter(this);
  layout->addWidget(list_, 1);

  connect(close_, &QToolButton::clicked, this, [this] {
    hide();
    emit Closed();
  });
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    // A fold row has no message to go to; clicks on it are handled in eventFilter.
    if (!rows_->IsFold(index.row())) emit RowActivated(index.row());
  });
  connect(copyAll_, &QAction::triggered, this, [this] { RunGuarded(this, [this] { CopyAll(); }); });
  connect(saveOutput_, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { SaveOutput(); }); });
}

void MessagePanel::ApplyListColours() {
  // The theme's paper whatever the system's palette: the row colours are chosen for it.
  QPalette palette = list_->palette();
  palette.setColor(QPalette::Base, PanelColour(PanelRole::Paper));
  palette.setColor(QPalette::Text, PanelColour(PanelRole::Text));
  list_->setPalette(palette);
}

void MessagePanel::changeEvent(QEvent* event) {
  // The theme changed: the application's palette reaches this panel first.
  if (event->type() == QEvent::PaletteChange) ApplyListColours();
  QWidget::changeEvent(event);
}

void MessagePanel::SetRowFont(const QFont& font) {
  list_->setFont(font);
  // Qt sends no FontChange when the list already has this font, so the rows are given it directly
  // as well.
  rows_->SetBaseFont(font);
}

bool MessagePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FontChange) {
    // The rows are drawn in fonts of their own: they follow the list's (the zoom sets it).
    rows_->SetBaseFont(list_->font());
    // The row height was measured with the old font; laying out again measures it anew.
    list_->doItemsLayout();
  }
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = CurrentRow();
    if (key->key() == Qt::Key_Escape) {
      hide();
      emit Closed();
      return true;
    }
    // Folds come before the general Enter branch, so that Enter opens or closes a fold and does
    // not emit RowActivated for it. Keys not listed here go on to the list.
    if (row >= 0 && IsFold(row)) {
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
          SetExpanded(row, !IsExpanded(row));
          return true;
        case Qt::Key_Right:
          SetExpanded(row, true);
          return true;
        case Qt::Key_Left:
          SetExpanded(row, false);
          return true;
        default:
          break;
      }
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row >= 0) {
      emit RowActivated(row);
      return true;
    }
  }
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = list_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && index.isValid() && IsFold(index.row())) {
      // The fold becomes current before it is toggled, while index still matches the rows;
      // expanding or collapsing can move them.
      list_->setCurrentIndex(index);
      SetExpanded(index.row(), !IsExpanded(index.row()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MessagePanel::Clear() {
  rows_->Clear();
  held_.clear();
  lastFolded_ = false;
  whole_.clear();
  // clear() alone may keep the vector's memory, so this asks for it to be returned. dropped_ needs
  // no reset here, as Append and FinishBuild both leave it at 0.
  whole_.shrink_to_fit();
  wholeSize_ = 0;
  wholeFull_ = false;
  freshRow_ = -1;
}

// Stores the output in pieces of about 1 MiB, so that adding a line does not mean copying all the
// text gathered so far. The text is moved from, and the line break it lost is put back.
void MessagePanel::Keep(std::string&& text) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  if (wholeFull_) return;
  if (wholeSize_ + text.size() + 1 > kMaxWholeOutput) {
    // Once a line does not fit, nothing more is taken until Clear. Otherwise a shorter line later
    // could still fit and leave an unseen gap in the middle of the output.
    wholeFull_ = true;
    return;
  }
  wholeSize_ += text.size() + 1;
  // A line of 256 KiB or more becomes a piece of its own without copying. The empty piece after it
  // receives the line break and the following lines, so the large string is not reallocated.
  if (text.size() >= kPiece / 4) {
    whole_.push_back(std::move(text));
    whole_.emplace_back();
  } else if (whole_.empty() || whole_.back().size() + text.size() >= kPiece) {
    whole_.push_back(std::move(text));
    // Reserving the full piece up front is enough: text is added only while the sum stays below
    // kPiece, which leaves room for the line break.
    whole_.back().reserve(kPiece);
  } else {
    whole_.back() += text;
  }
  whole_.back() += '\n';
}

std::string MessagePanel::WholeOutput() const {
  std::string whole;
  whole.reserve(wholeSize_);
  for (const std::string& piece : whole_) whole += piece;
  return whole;
}

// Lines still in held_ are not counted here, unlike in Append.
bool MessagePanel::KeepsMoreRows() const { return rows_->EntryCount() < kMaxRows; }

// Takes what a row needs while leaving line.text whole for Keep; the hint is moved out. A line
// that will get no row skips the text conversion, but commands, failures and results are always
// converted because AddRow gives them rows past the limit.
MessagePanel::Incoming MessagePanel::TakeIn(buildtools::LogLine& line, const Place& place,
                                            bool getsRow) const {
  Incoming in;
  in.kind = line.kind;
  in.diagnostic = line.diagnostic.kind;
  in.place = place;
  if (getsRow || line.kind != LogLineKind::Output) {
    in.text = RowText(line.text, kMaxRowBytes);
    in.colour = ColourOf(line);
    in.hint = std::move(line.hint);
  }
  return in;
}

void MessagePanel::AddRow(Incoming&& line, bool folded, std::vector<MessageRows::Row>& out) {
  // Past the limit only the editor's own lines (commands, failures, the result) get rows.
  if (line.kind == LogLineKind::Output && rows_->EntryCount() + out.size() >= kMaxRows) {
    // The first line over the limit sends the pending rows first, so the overflow mark comes after
    // them. Later ones are only counted: with three dropped lines AddOverflow gets 1 at once and 2
    // at the end of the batch.
    if (rows_->Overflow() == 0) {
      rows_->Append(out);
      out.clear();
      rows_->AddOverflow(1);
    } else {
      ++dropped_;
    }
    return;
  }
  // The count so far is handed over before this line's row, so that it covers only lines that came
  // earlier.
  if (line.kind != LogLineKind::Output && dropped_ > 0) {
    rows_->Append(out);
    out.clear();
    rows_->AddOverflow(dropped_);
    dropped_ = 0;
  }
  MessageRows::Row row;
  row.text = std::move(line.text);
  // Folding wins over the diagnostic: a folded row is dimmed whatever colour it would have had.
  row.colour = folded ? PanelRole::Dimmed : line.colour;
  row.bold =
      line.kind == LogLineKind::Result || (!folded && line.diagnostic == DiagnosticKind::Error);
  row.folded = folded;
  row.place = line.place;
  out.push_back(std::move(row));
  if (!line.hint.empty()) {
    MessageRows::Row hint;
    hint.text = QStringLiteral("    Подсказка: ") + QString::fromUtf8(line.hint);
    hint.colour = folded ? PanelRole::Dimmed : PanelRole::Hint;
    hint.folded = folded;
    hint.place = line.place;
    // The mark keeps NextMessageRow and FinishBuild from stopping at the hint as if it were
    // another message.
    hint.place.hintRow = true;
    out.push_back(std::move(hint));
  }
}

// Held lines must go out before the line that decided their fate, or the order of the log would
// change.
void MessagePanel::FlushHeld(bool folded, std::vector<MessageRows::Row>& out) {
  for (Incoming& held : held_) AddRow(std::move(held), folded, out);
  held_.clear();
}

// The lines are used up: their texts and hints are moved out, so the caller must not read them
// afterwards.
void MessagePanel::Append(std::vector<std::pair<buildtools::LogLine, Place>>& lines) {
  std::vector<MessageRows::Row> out;
  // Two rows for each line, its own and a possible hint, capped so that a huge batch does not
  // reserve more than the limit.
  out.reserve(std::min(lines.size() * 2, kMaxRows));
  for (auto& [line, place] : lines) {
    // Whether the line can still get a row; lines held back count as rows already.
    const bool getsRow = rows_->EntryCount() + out.size() + held_.size() < kMaxRows;
    const bool belongsBefore = line.kind == LogLineKind::Output &&
                               line.diagnostic.kind == DiagnosticKind::None &&
                               BelongsToLineBefore(line.text);
    // The order matters here: belongsBefore and TakeIn both read line.text, and Keep then moves it
    // away.
    Incoming in = TakeIn(line, place, getsRow);
    Keep(std::move(line.text));
    if (in.kind != LogLineKind::Output) {
      FlushHeld(false, out);
      // A command, failure or result ends the previous message, so an indented line after it is
      // not folded by mistake.
      lastFolded_ = false;
      AddRow(std::move(in), false, out);
    } else if (in.diagnostic == DiagnosticKind::None) {
      if (belongsBefore) {
        // A quote or caret line shares the state of the message above it, and so do lines held in
        // between.
        FlushHeld(lastFolded_, out);
        AddRow(std::move(in), lastFolded_, out);
      } else if (held_.size() < 64) {
        // "In file included from", "In instantiation of", "required from": they
        // go where the message they introduce goes.
        held_.push_back(std::move(in));
      } else {
        // At 64 held lines the wait ends: they and the present line are shown unfolded, which
        // keeps held_ bounded when no message comes.
        FlushHeld(false, out);
        lastFolded_ = false;
        AddRow(std::move(in), false, out);
      }
    } else {
      // Only notes in another file fold. An error stays open with its quote; a note in a header
      // after it folds with its introduction and its own quote, through lastFolded_; the next
      // error opens the list again.
      const bool folded = in.diagnostic == DiagnosticKind::Note && in.place.otherFile;
      FlushHeld(folded, out);
      AddRow(std::move(in), folded, out);
      lastFolded_ = folded;
    }
  }
  rows_->Append(out);
  // held_ is deliberately not flushed here, as the message those lines introduce may come with the
  // next batch.
  rows_->AddOverflow(dropped_);
  dropped_ = 0;
}

void MessagePanel::Append(buildtools::LogLine line, const Place& place) {
  std::vector<std::pair<buildtools::LogLine, Place>> lines;
  lines.emplace_back(std::move(line), place);
  Append(lines);
}

void MessagePanel::FinishBuild(std::string fullOutput) {
  std::vector<MessageRows::Row> out;
  // No message can follow any more, so lines still waiting are shown unfolded.
  FlushHeld(false, out);
  rows_->Append(out);
  rows_->AddOverflow(dropped_);
  dropped_ = 0;
  // A non-empty full output replaces the gathered pieces, and wholeFull_ keeps later lines from
  // being added to it. With an empty one the text gathered by Keep stays.
  if (!fullOutput.empty()) {
    whole_.clear();
    wholeSize_ = fullOutput.size();
    whole_.push_back(std::move(fullOutput));
    wholeFull_ = true;
  }
  int first = -1;
  // The whole list is searched for an error before warnings are considered: with a warning in row
  // 2 and an error in row 9, row 9 is chosen.
  for (DiagnosticKind wanted : {DiagnosticKind::Error, DiagnosticKind::Warning}) {
    for (int row = 0; row < RowCount() && first < 0; ++row) {
      const MessageRows::Row& r = rows_->At(row);
      if (r.role == MessageRows::Role::Line && !r.folded && !r.place.hintRow &&
          r.place.kind == wanted)
        first = row;
    }
    if (first >= 0) break;
  }
  if (first < 0) {
    // With neither an error nor a warning to go to, the end of the log is shown.
    list_->scrollToBottom();
    freshRow_ = -1;
    return;
  }
  // The line before the message ("In function ...") stays in view above it.
  if (first > 0) list_->scrollTo(rows_->index(first - 1, 0), QAbstractItemView::PositionAtTop);
  // Its scrollTo only makes the row visible, so it does not undo the placing just above.
  SetCurrentRow(first);
  freshRow_ = first;
}

// Gives the row chosen by FinishBuild once, and only while it is still current; if the user has
// moved away, or on a second call, the answer is -1.
int MessagePanel::TakeFreshRow() {
  const int row = freshRow_ == CurrentRow() ? freshRow_ : -1;
  freshRow_ = -1;
  return row;
}

QStringList MessagePanel::Texts() const {
  QStringList texts;
  for (int i = 0; i < rows_->rowCount(); ++i) texts << rows_->Text(i);
  return texts;
}

int MessagePanel::RowCount() const { return rows_->rowCount(); }

bool MessagePanel::IsFold(int row) const {
  return row >= 0 && row < RowCount() && rows_->IsFold(row);
}

bool MessagePanel::IsExpanded(int row) const { return IsFold(row) && rows_->IsExpanded(row); }

void MessagePanel::SetExpanded(int row, bool expanded) {
  const bool wasFresh = freshRow_ >= 0;
  rows_->SetExpanded(row, expanded);
  if (wasFresh) freshRow_ = -1;  // rows moved: the fresh row is no longer where it was
}

bool MessagePanel::IsFoldedLine(int row) const {
  return row >= 0 && row < RowCount() && rows_->At(row).folded;
}

// Null means a row out of range or one without a source line. The place belongs to the row in
// rows_, so use it before the rows change.
const MessagePanel::Place* MessagePanel::PlaceOf(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  const Place& place = rows_->At(row).place;
  return place.line > 0 ? &place : nullptr;
}

int MessagePanel::NextMessageRow(int from, int step) const {
  const int count = RowCount();
  if (count == 0) return -1;
  // A start outside the rows is moved just past the end: with 5 rows and step -1 it becomes 5, and
  // row 4 is looked at first.
  int row = from >= 0 && from < count ? from : (step > 0 ? -1 : count);
  for (int i = 0; i < count; ++i) {
    // Adding count before the second % makes a negative remainder positive: row 0 with step -1 and
    // 5 rows gives -1, then 4.
    row = ((row + step) % count + count) % count;
    const Place& p = rows_->At(row).place;
    if (p.inCurrentFile && p.line > 0 && !p.hintRow) return row;
  }
  return -1;
}

int MessagePanel::CurrentRow() const {
  const QModelIndex index = list_->currentIndex();
  return index.isValid() ? index.row() : -1;
}

void MessagePanel::SetCurrentRow(int row) {
  const QModelIndex index = rows_->index(row, 0);
  list_->setCurrentIndex(index);
  list_->scrollTo(index);
}

void MessagePanel::CopyAll() {
  // Copies the stored output and not the rows, so folded lines and lines without a row are
  // included, as far as Keep stored them.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(WholeOutput()));
}

void MessagePanel::SaveOutput() {
  FileDialogRequest request;
  request.filter = QStringLiteral("Текст|*.txt|Все(*.*)|*.*");
  request.fileName = QStringLiteral("вывод_компилятора.txt");
  request.defaultSuffix = QStringLiteral("txt");
  const std::optional<QString> name = AskSaveName(this, request);
  if (!name) return;
  QFile file(*name);
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // The pieces are written one by one, without joining them into a second copy of the output; a
  // short write ends the loop as a failure.
  for (const std::string& piece : whole_) {
    if (!written) break;
    written = file.write(piece.data(), static_cast<qint64>(piece.size())) ==
              static_cast<qint64>(piece.size());
  }
  // write() may only fill QFile's buffer, so a full disk can show up first at flush(). The
  // exception goes to RunGuarded, which wraps this call when the action starts it.
  if (!written || !file.flush()) {
    throw std::runtime_error("Не удалось записать файл «" + name->toStdString() +
                             "»: " + file.errorString().toStdString());
  }
}
