// The compiler-message rows: text, colour and weight per row, folds and the overflow row.
#include "forms/panels/message_rows.h"

#include <QBrush>
#include <algorithm>

#include "forms/services/app_theme.h"

namespace {

// "1 строка", "3 строки", "5 строк", "21 строка", "12 строк".
QString Lines(long long n) {
  // The last two digits are tested before the last one, because 11 to 14 take "строк" whatever
  // they end in. For 112, tens is 12 and the word is "строк"; for 122, tens is 22 and ones is 2,
  // so it is "строки".
  const long long tens = n % 100, ones = n % 10;
  const char* word = (tens >= 11 && tens <= 14) ? "строк"
                     : ones == 1                ? "строка"
                     : (ones >= 2 && ones <= 4) ? "строки"
                                                : "строк";
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

}  // namespace

void MessageRows::SetBaseFont(const QFont& font) {
  plain_ = font;
  plain_.setItalic(false);
  bold_ = plain_;
  bold_.setBold(true);
}

// shown_ and folds_ hold indices into all_, so the three are emptied together inside one model
// reset. overflowEntry_ may keep its old value, since it is used only while overflow_ is above
// zero.
void MessageRows::Clear() {
  beginResetModel();
  all_.clear();
  shown_.clear();
  folds_.clear();
  lastIsFoldMember_ = false;
  overflow_ = 0;
  endResetModel();
}

MessageRows::FoldState* MessageRows::FoldAtEntry(std::size_t entry) {
  // The binary search relies on folds_ being sorted by entry, which holds because Append creates
  // each fold at the current end of all_.
  auto it = std::lower_bound(folds_.begin(), folds_.end(), entry,
                             [](const FoldState& f, std::size_t e) { return f.entry < e; });
  // lower_bound gives the first fold at or after the entry, so equality must still be checked:
  // with folds at 3 and 9, entry 5 lands on 9 and yields nullptr.
  return it != folds_.end() && it->entry == entry ? &*it : nullptr;
}

const MessageRows::FoldState* MessageRows::FoldAtEntry(std::size_t entry) const {
  return const_cast<MessageRows*>(this)->FoldAtEntry(entry);
}

void MessageRows::RefreshFoldText(FoldState& fold) {
  all_[fold.entry].text =
      QStringLiteral("    %1 Примечания о других файлах: %2 (Enter — %3)")
          .arg(fold.expanded ? QStringLiteral("▾") : QStringLiteral("▸"), Lines(fold.members),
               fold.expanded ? QStringLiteral("скрыть") : QStringLiteral("показать"));
}

void MessageRows::RefreshOverflowText() {
  // The participle agrees with the count: 1 and 21 take the singular "показана", while 11 and 111
  // do not.
  const bool one = overflow_ % 10 == 1 && overflow_ % 100 != 11;
  all_[overflowEntry_].text =
      QStringLiteral(
          "… ещё %1 не %2 (весь вывод: «Копировать всё» "
          "или «Сохранить вывод...»)")
          .arg(Lines(overflow_), one ? QStringLiteral("показана") : QStringLiteral("показано"));
}

void MessageRows::Append(std::vector<Row>& rows) {
  if (rows.empty()) return;
  const int firstShown = static_cast<int>(shown_.size());
  std::vector<std::size_t> newlyShown;
  std::vector<std::size_t> changedFolds;
  for (Row& row : rows) {
    if (row.folded) {
      // The first folded row after an ordinary one opens a new collapsed fold. Its head is placed
      // in all_ before its members, so they occupy entry + 1 to entry + members without gaps,
      // which SetExpanded depends on.
      if (!lastIsFoldMember_) {
        Row head;
        head.role = Role::Fold;
        head.colour = PanelRole::FoldHead;
        all_.push_back(std::move(head));
        folds_.push_back(FoldState{all_.size() - 1, 0, false});
        newlyShown.push_back(all_.size() - 1);
        lastIsFoldMember_ = true;
      }
      FoldState& fold = folds_.back();
      ++fold.members;
      all_.push_back(std::move(row));
      // Members of a collapsed fold go into all_ but not into shown_. If the user has opened the
      // last fold, its new members appear at once.
      if (fold.expanded) newlyShown.push_back(all_.size() - 1);
      if (changedFolds.empty() || changedFolds.back() != folds_.size() - 1)
        changedFolds.push_back(folds_.size() - 1);
    } else {
      lastIsFoldMember_ = false;
      all_.push_back(std::move(row));
      newlyShown.push_back(all_.size() - 1);
    }
  }
  // Heads are relabelled after the whole batch, once per fold. A head created in this batch is not
  // in shown_ yet, so no dataChanged is sent for it.
  for (std::size_t f : changedFolds) {
    RefreshFoldText(folds_[f]);
    const auto at = std::find(shown_.begin(), shown_.end(), folds_[f].entry);
    if (at != shown_.end()) {
      const QModelIndex index = this->index(static_cast<int>(at - shown_.begin()), 0);
      emit dataChanged(index, index);
    }
  }
  if (newlyShown.empty()) return;
  beginInsertRows(QModelIndex(), firstShown, firstShown + static_cast<int>(newlyShown.size()) - 1);
  shown_.insert(shown_.end(), newlyShown.begin(), newlyShown.end());
  endInsertRows();
}

void MessageRows::AddOverflow(long long count) {
  if (count <= 0) return;
  if (overflow_ == 0) {
    overflow_ = count;
    Row row;
    row.role = Role::Overflow;
    row.colour = PanelRole::FoldHead;
    row.bold = true;
    lastIsFoldMember_ = false;
    all_.push_back(std::move(row));
    overflowEntry_ = all_.size() - 1;
    RefreshOverflowText();
    beginInsertRows(QModelIndex(), static_cast<int>(shown_.size()),
                    static_cast<int>(shown_.size()));
    shown_.push_back(overflowEntry_);
    endInsertRows();
    return;
  }
  overflow_ += count;
  RefreshOverflowText();
  // The search runs from the back because the overflow row is usually near the end. A reverse
  // iterator at distance 1 from rend() is row 0, hence the minus one.
  const auto at = std::find(shown_.rbegin(), shown_.rend(), overflowEntry_);
  if (at != shown_.rend()) {
    const QModelIndex index = this->index(static_cast<int>(shown_.rend() - at) - 1, 0);
    emit dataChanged(index, index);
  }
}

bool MessageRows::IsExpanded(int row) const {
  const FoldState* fold = FoldAtEntry(shown_[static_cast<std::size_t>(row)]);
  return fold != nullptr && fold->expanded;
}

void MessageRows::SetExpanded(int row, bool expanded) {
  if (row < 0 || row >= rowCount()) return;
  FoldState* fold = FoldAtEntry(shown_[static_cast<std::size_t>(row)]);
  if (fold == nullptr || fold->expanded == expanded) return;
  fold->expanded = expanded;
  RefreshFoldText(*fold);
  const QModelIndex index = this->index(row, 0);
  emit dataChanged(index, index);
  if (fold->members == 0) return;
  const auto at = shown_.begin() + row + 1;
  // Members are rebuilt from their position: a fold at entry 7 with 3 members inserts entries 8, 9
  // and 10 right below its row.
  if (expanded) {
    beginInsertRows(QModelIndex(), row + 1, row + fold->members);
    std::vector<std::size_t> members(static_cast<std::size_t>(fold->members));
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = fold->entry + 1 + i;
    shown_.insert(at, members.begin(), members.end());
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), row + 1, row + fold->members);
    shown_.erase(at, at + fold->members);
    endRemoveRows();
  }
}

int MessageRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant MessageRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = At(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return row.text;
    case Qt::ForegroundRole:
      return QBrush(PanelColour(row.colour));
    case Qt::FontRole:
      return row.bold ? bold_ : plain_;
    default:
      return {};
  }
}
