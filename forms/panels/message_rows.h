// The rows of the compiler-message panel as a list model: added in batches, drawn on demand, with
// folds that hide notes about other files under the message they belong to.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <vector>

#include "buildtools/diagnostics.h"
#include "editor/theme_colours.h"

// Where a row's message points; `markHandle` is the editor mark that follows the line.
struct MessagePlace {
  bool inCurrentFile = false;
  int line = 0;    // from 1; 0 = none
  int column = 0;  // from 1; 0 = none
  int markHandle = -1;
  buildtools::DiagnosticKind kind = buildtools::DiagnosticKind::None;
  bool hintRow = false;    // the hint line under a message
  bool otherFile = false;  // the message names a file other than the one being edited
};

class MessageRows : public QAbstractListModel {
 public:
  enum class Role {
    Line,      // a line of the build or a hint
    Fold,      // "▸ Ещё N строк ..." over the folded lines that follow it
    Overflow,  // "… ещё N строк не показано"
  };
  struct Row {
    QString text;
    PanelRole colour = PanelRole::Output;  // drawn in the theme's colour for it
    bool bold = false;
    bool folded = false;  // belongs to the fold above it
    MessagePlace place;
    Role role = Role::Line;
  };

  explicit MessageRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void SetBaseFont(const QFont& font);
  void Clear();
  // One model change for the whole batch, so a flood of lines costs the view little.
  // A folded row joins the fold at the end (one is opened when the last row is no fold member).
  void Append(std::vector<Row>& rows);
  // Counts `count` more lines that were not kept, in the overflow row at the end.
  void AddOverflow(long long count);
  long long Overflow() const { return overflow_; }

  // Every row kept, folded or not.
  std::size_t EntryCount() const { return all_.size(); }

  // Rows in view (what the list shows).
  const Row& At(int row) const { return all_[shown_[static_cast<std::size_t>(row)]]; }
  const QString& Text(int row) const { return At(row).text; }
  bool IsFold(int row) const { return At(row).role == Role::Fold; }
  bool IsExpanded(int row) const;
  // Shows or hides the lines under a fold row; nothing for another row.
  void SetExpanded(int row, bool expanded);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct FoldState {
    std::size_t entry;  // the fold row in all_
    int members = 0;
    bool expanded = false;
  };
  FoldState* FoldAtEntry(std::size_t entry);
  const FoldState* FoldAtEntry(std::size_t entry) const;
  void RefreshFoldText(FoldState& fold);
  void RefreshOverflowText();

  std::vector<Row> all_;
  std::vector<std::size_t> shown_;  // indices into all_, in order
  std::vector<FoldState> folds_;    // in order of their rows
  bool lastIsFoldMember_ = false;   // the last entry belongs to folds_.back()
  long long overflow_ = 0;
  std::size_t overflowEntry_ = 0;  // valid while overflow_ > 0
  QFont plain_, bold_;
};
