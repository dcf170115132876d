// The rows of the compiler-message panel as a list model: added in batches, drawn on demand.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <vector>

class MessageRows : public QAbstractListModel {
 public:
  struct Row {
    QString text;
    QColor colour;
    bool bold = false;
    bool italic = false;
  };

  explicit MessageRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void SetBaseFont(const QFont& font);
  void Clear();
  // One model change for the whole batch, so a flood of lines costs the view little.
  void Append(std::vector<Row>& rows);
  const QString& Text(int row) const { return rows_[static_cast<std::size_t>(row)].text; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Row> rows_;
  QFont plain_, bold_, italic_;
};
