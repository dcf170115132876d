// The "Сообщения компилятора" panel below the editor: the build's lines, coloured by kind, with
// hints.
#pragma once

#include <QWidget>
#include <vector>

#include "buildtools/build_log.h"

class QLabel;
class QListView;
class QToolButton;
class MessageRows;

class MessagePanel : public QWidget {
  Q_OBJECT

 public:
  // Where a row's message points; `markHandle` is the editor mark that follows the line.
  struct Place {
    bool inCurrentFile = false;
    int line = 0;    // from 1; 0 = none
    int column = 0;  // from 1; 0 = none
    int markHandle = -1;
    buildtools::DiagnosticKind kind = buildtools::DiagnosticKind::None;
    bool hintRow = false;  // the hint line under a message (set by Append)
  };

  explicit MessagePanel(QWidget* parent = nullptr);

  // Empties the list for a new build.
  void Clear();
  // Adds lines (each with its hint below it); a line's place is kept with its rows.
  void Append(const std::vector<std::pair<buildtools::LogLine, Place>>& lines);
  void Append(const buildtools::LogLine& line, const Place& place);
  // The rows as shown, for tests and screen readers.
  QStringList Texts() const;
  int RowCount() const;

  // The row's place, or nullptr for a row without one.
  const Place* PlaceOf(int row) const;
  // The next (step 1) or previous (step -1) row after `from` whose message is
  // about the current file, wrapping around; -1 when there is none.
  int NextMessageRow(int from, int step) const;
  int CurrentRow() const;
  void SetCurrentRow(int row);

  QListView* List() const { return list_; }

 signals:
  // Enter or a double-click on a row.
  void RowActivated(int row);
  // The close button or Escape hid the panel.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListView* list_ = nullptr;
  MessageRows* rows_ = nullptr;
  QToolButton* close_ = nullptr;
  std::vector<Place> places_;  // one per row
};
