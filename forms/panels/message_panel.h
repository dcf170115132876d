// The "Сообщения компилятора" panel below the editor: the build's lines, coloured by kind, with
// hints; notes about other files folded under their message; at most kMaxRows rows kept.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "buildtools/build_log.h"
#include "forms/panels/message_rows.h"

class QAction;
class QLabel;
class QListView;
class QToolButton;

class MessagePanel : public QWidget {
  Q_OBJECT

 public:
  using Place = MessagePlace;

  // Rows kept for one build; the rest of the output is counted in one last row
  // and stays available in WholeOutput().
  static constexpr std::size_t kMaxRows = 10000;
  // A row shows at most this many bytes of its line.
  static constexpr std::size_t kMaxRowBytes = 4096;
  // The whole output is kept up to this size.
  static constexpr std::size_t kMaxWholeOutput = std::size_t{64} << 20;

  explicit MessagePanel(QWidget* parent = nullptr);

  // Sets the font of the rows (the editor's monospace font).
  void SetRowFont(const QFont& font);

  // Empties the list for a new build.
  void Clear();
  // Adds lines (each with its hint below it); a line's place is kept with its rows.
  // A note about another file (`otherFile`), with the context and quoted lines
  // around it, goes into a fold under the message before it, collapsed. The
  // lines' texts are moved into the whole output.
  void Append(std::vector<std::pair<buildtools::LogLine, Place>>& lines);
  void Append(buildtools::LogLine line, const Place& place);
  // Whether another output line would still get a row of its own.
  bool KeepsMoreRows() const;
  // The build has ended: lines held back are shown, `fullOutput` (when not empty)
  // becomes the whole output, and the first error (else the first warning, else
  // the end) is selected and scrolled into view.
  void FinishBuild(std::string fullOutput);
  // The row FinishBuild selected while it is still the current row, once; else -1.
  int TakeFreshRow();

  // The rows as shown, for tests and screen readers.
  QStringList Texts() const;
  int RowCount() const;
  // The build's whole output as shown, one line each (UTF-8, lines uncut).
  std::string WholeOutput() const;

  // Fold rows: their lines are shown or hidden by a click, Enter, Space, → and ←.
  bool IsFold(int row) const;
  bool IsExpanded(int row) const;
  void SetExpanded(int row, bool expanded);
  // Rows that are folded notes (shown dimmed when their fold is open).
  bool IsFoldedLine(int row) const;

  // The row's place, or nullptr for a row without one.
  const Place* PlaceOf(int row) const;
  // The next (step 1) or previous (step -1) row after `from` whose message is
  // about the current file, wrapping around; -1 when there is none.
  int NextMessageRow(int from, int step) const;
  int CurrentRow() const;
  void SetCurrentRow(int row);

  QListView* List() const { return list_; }
  // "Копировать всё" and "Сохранить вывод..." (also in the list's context menu).
  QAction* CopyAllAction() const { return copyAll_; }
  QAction* SaveOutputAction() const { return saveOutput_; }

  // The whole output to the clipboard; into a file chosen in the save dialog (UTF-8).
  void CopyAll();
  void SaveOutput();

 signals:
  // Enter or a double-click on a row.
  void RowActivated(int row);
  // The close button or Escape hid the panel.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The list's paper and text in the theme's panel colours.
  void ApplyListColours();
  // A line as it will be shown, taken in before its text went to the whole output.
  struct Incoming {
    buildtools::LogLineKind kind = buildtools::LogLineKind::Output;
    buildtools::DiagnosticKind diagnostic = buildtools::DiagnosticKind::None;
    QString text;  // cut for its row; empty for a line past the limit
    PanelRole colour = PanelRole::Output;
    std::string hint;
    Place place;
  };
  Incoming TakeIn(buildtools::LogLine& line, const Place& place, bool getsRow) const;
  void Keep(std::string&& text);
  void AddRow(Incoming&& line, bool folded, std::vector<MessageRows::Row>& out);
  void FlushHeld(bool folded, std::vector<MessageRows::Row>& out);

  QListView* list_ = nullptr;
  MessageRows* rows_ = nullptr;
  QToolButton* close_ = nullptr;
  QAction* copyAll_ = nullptr;
  QAction* saveOutput_ = nullptr;
  std::vector<Incoming> held_;  // context lines waiting for the message they introduce
  bool lastFolded_ = false;     // the last line shown went into a fold
  long long dropped_ = 0;       // output lines of this batch without a row
  // The whole output: short lines gathered in pieces, a long line a piece of its
  // own (moved in, never copied).
  std::vector<std::string> whole_;
  std::size_t wholeSize_ = 0;
  bool wholeFull_ = false;
  int freshRow_ = -1;
};
