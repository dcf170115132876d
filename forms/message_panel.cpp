// The compiler-message panel: a title bar with a close button over a list of coloured rows.
#include "forms/message_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows compiler log lines as coloured list rows and reports which row the user picks. Append adds
// one list item and one entry of places_ for each row, a hint's row included, so the same row
// number indexes both, and Clear must empty the two together. Double click and Enter emit
// RowActivated with that number, which PlaceOf turns into a source place. NextMessageRow uses the
// same places to step through the current file's messages. The line's kind picks the colour first,
// and only Output lines are coloured by their diagnostic.
QColor ColourOf(const buildtools::LogLine& line) {
  using buildtools::DiagnosticKind;
  using buildtools::LogLineKind;
  switch (line.kind) {
    case LogLineKind::Command:
      return QColor(0x50, 0x50, 0x50);
    case LogLineKind::Failure:
      return QColor(0xC0, 0x00, 0x00);
    case LogLineKind::Result:
      return QColor(0x00, 0x00, 0x00);
    case LogLineKind::Output:
      break;
  }
  switch (line.diagnostic.kind) {
    case DiagnosticKind::Error:
      return QColor(0xC0, 0x00, 0x00);
    case DiagnosticKind::Warning:
      return QColor(0xA8, 0x60, 0x00);
    case DiagnosticKind::Note:
      return QColor(0x20, 0x50, 0x90);
    case DiagnosticKind::None:
      break;
  }
  return QColor(0x30, 0x30, 0x30);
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
  close_ = new QToolButton(titleBar);
  close_->setObjectName(QStringLiteral("MessagePanelClose"));
  close_->setText(QStringLiteral("×"));
  close_->setAutoRaise(true);
  close_->setToolTip(QStringLiteral("Закрыть (Esc)"));
  close_->setAccessibleName(QStringLiteral("Закрыть сообщения компилятора"));
  titleLayout->addWidget(close_);
  layout->addWidget(titleBar);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("MessageList"));
  list_->setAccessibleName(QStringLiteral("Сообщения компилятора"));
  // Lets the view measure one row and use that height for the rest, which holds because rows are
  // single lines without wrapping.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setWordWrap(false);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  list_->setFont(mono);
  // The list has the keyboard focus while rows are browsed, so Escape and Enter must be caught
  // before the list handles them.
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);

  connect(close_, &QToolButton::clicked, this, [this] {
    hide();
    emit Closed();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit RowActivated(list_->row(item)); });
}

bool MessagePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      hide();
      emit Closed();
      return true;
    }
    // With no current row currentRow() is -1; Enter then goes on to the list's own handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && list_->currentRow() >= 0) {
      emit RowActivated(list_->currentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MessagePanel::Clear() {
  list_->clear();
  places_.clear();
}

void MessagePanel::Append(const buildtools::LogLine& line, const Place& place) {
  auto* item = new QListWidgetItem(QString::fromUtf8(line.text));
  item->setForeground(ColourOf(line));
  if (line.kind == buildtools::LogLineKind::Result ||
      line.diagnostic.kind == buildtools::DiagnosticKind::Error) {
    QFont font = list_->font();
    font.setBold(true);
    item->setFont(font);
  }
  list_->addItem(item);
  places_.push_back(place);
  // A hint takes a second row with the same place, so activating it leads to the same source line.
  // Its hintRow mark makes NextMessageRow pass it by; otherwise one message would be visited
  // twice.
  if (!line.hint.empty()) {
    auto* hint =
        new QListWidgetItem(QStringLiteral("    Подсказка: ") + QString::fromUtf8(line.hint));
    hint->setForeground(QColor(0x00, 0x70, 0x30));
    QFont font = list_->font();
    font.setItalic(true);
    hint->setFont(font);
    list_->addItem(hint);
    places_.push_back(place);
    places_.back().hintRow = true;
  }
}

QStringList MessagePanel::Texts() const {
  QStringList texts;
  for (int i = 0; i < list_->count(); ++i) texts << list_->item(i)->text();
  return texts;
}

int MessagePanel::RowCount() const { return list_->count(); }

// Gives null for a row out of range and for a row without a positive line number. The pointer
// leads into places_, so it must not be kept across Append or Clear.
const MessagePanel::Place* MessagePanel::PlaceOf(int row) const {
  if (row < 0 || row >= static_cast<int>(places_.size())) return nullptr;
  const Place& place = places_[static_cast<std::size_t>(row)];
  return place.line > 0 ? &place : nullptr;
}

int MessagePanel::NextMessageRow(int from, int step) const {
  const int count = static_cast<int>(places_.size());
  if (count == 0) return -1;
  // A start outside the list is placed just beyond the end the step comes from: with 3 rows, step
  // 1 starts at -1 and looks at row 0 first, step -1 starts at 3 and looks at row 2 first.
  int row = from >= 0 && from < count ? from : (step > 0 ? -1 : count);
  for (int i = 0; i < count; ++i) {
    // The second modulo is needed because % keeps the sign: from row 0 with step -1 and 3 rows, -1
    // % 3 is -1, plus 3 is 2, and the search wraps to the last row. With steps of one the starting
    // row is tried last, so a lone message finds itself again.
    row = ((row + step) % count + count) % count;
    const Place& p = places_[static_cast<std::size_t>(row)];
    if (p.inCurrentFile && p.line > 0 && !p.hintRow) return row;
  }
  return -1;
}

int MessagePanel::CurrentRow() const { return list_->currentRow(); }

void MessagePanel::SetCurrentRow(int row) {
  list_->setCurrentRow(row);
  // item() returns null for a row out of range, so scrolling is skipped then.
  if (QListWidgetItem* item = list_->item(row)) list_->scrollToItem(item);
}
