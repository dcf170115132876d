// The compiler-message panel: a title bar with a close button over a list of coloured rows.
#include "forms/panels/message_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/panels/message_rows.h"

namespace {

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

  list_ = new QListView(this);
  rows_ = new MessageRows(this);
  list_->setModel(rows_);
  list_->setObjectName(QStringLiteral("MessageList"));
  list_->setAccessibleName(QStringLiteral("Сообщения компилятора"));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setWordWrap(false);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  list_->setFont(mono);
  rows_->SetBaseFont(mono);
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);

  connect(close_, &QToolButton::clicked, this, [this] {
    hide();
    emit Closed();
  });
  connect(list_, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { emit RowActivated(index.row()); });
}

bool MessagePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      hide();
      emit Closed();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && CurrentRow() >= 0) {
      emit RowActivated(CurrentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MessagePanel::Clear() {
  rows_->Clear();
  places_.clear();
}

void MessagePanel::Append(const std::vector<std::pair<buildtools::LogLine, Place>>& lines) {
  std::vector<MessageRows::Row> rows;
  rows.reserve(lines.size() * 2);
  for (const auto& [line, place] : lines) {
    MessageRows::Row row;
    row.text = QString::fromUtf8(line.text);
    row.colour = ColourOf(line);
    row.bold = line.kind == buildtools::LogLineKind::Result ||
               line.diagnostic.kind == buildtools::DiagnosticKind::Error;
    rows.push_back(std::move(row));
    places_.push_back(place);
    if (!line.hint.empty()) {
      MessageRows::Row hint;
      hint.text = QStringLiteral("    Подсказка: ") + QString::fromUtf8(line.hint);
      hint.colour = QColor(0x00, 0x70, 0x30);
      hint.italic = true;
      rows.push_back(std::move(hint));
      places_.push_back(place);
      places_.back().hintRow = true;
    }
  }
  rows_->Append(rows);
}

void MessagePanel::Append(const buildtools::LogLine& line, const Place& place) {
  Append({{line, place}});
}

QStringList MessagePanel::Texts() const {
  QStringList texts;
  for (int i = 0; i < rows_->rowCount(); ++i) texts << rows_->Text(i);
  return texts;
}

int MessagePanel::RowCount() const { return rows_->rowCount(); }

const MessagePanel::Place* MessagePanel::PlaceOf(int row) const {
  if (row < 0 || row >= static_cast<int>(places_.size())) return nullptr;
  const Place& place = places_[static_cast<std::size_t>(row)];
  return place.line > 0 ? &place : nullptr;
}

int MessagePanel::NextMessageRow(int from, int step) const {
  const int count = static_cast<int>(places_.size());
  if (count == 0) return -1;
  int row = from >= 0 && from < count ? from : (step > 0 ? -1 : count);
  for (int i = 0; i < count; ++i) {
    row = ((row + step) % count + count) % count;
    const Place& p = places_[static_cast<std::size_t>(row)];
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
