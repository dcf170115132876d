// The compiler-message rows: text, colour and weight per row.
#include "forms/panels/message_rows.h"

#include <QBrush>

void MessageRows::SetBaseFont(const QFont& font) {
  plain_ = font;
  bold_ = font;
  bold_.setBold(true);
  italic_ = font;
  italic_.setItalic(true);
}

void MessageRows::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void MessageRows::Append(std::vector<Row>& rows) {
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) rows_.push_back(std::move(row));
  endInsertRows();
}

int MessageRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MessageRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return row.text;
    case Qt::ForegroundRole:
      return QBrush(row.colour);
    case Qt::FontRole:
      return row.bold ? bold_ : row.italic ? italic_ : plain_;
    default:
      return {};
  }
}
