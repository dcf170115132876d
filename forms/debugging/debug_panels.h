// The debugger's panels beside the editor: "Переменные", "Наблюдение" and "Стек вызовов".
#pragma once

#include <QColor>
#include <QWidget>
#include <string>
#include <vector>

#include "debugger/stop_event.h"
#include "debugger/variables.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The panels' own colours, in one place (a dark theme gives other ones).
struct DebugPanelColours {
  QColor changedBack;  // a value that changed since the last stop
  QColor error;        // a watch that gdb could not evaluate
};
DebugPanelColours DefaultDebugPanelColours(const QPalette& palette);

class DebugPanels : public QWidget {
  Q_OBJECT

 public:
  explicit DebugPanels(QWidget* parent = nullptr);

  // The rows' font (the message panel's).
  void SetRowFont(const QFont& font);
  // Empties every panel but the watch expressions (their values are cleared).
  void Clear();

  // "Переменные": the variables of the frame shown, changed ones highlighted; a
  // struct or an array can be opened (ChildrenWanted).
  void SetVariables(const std::vector<debugger::Variable>& variables);
  // The children of an opened row, one page; `more` adds a row that asks for the next page.
  void AddChildren(QTreeWidgetItem* parent, const std::vector<debugger::VarChild>& children,
                   bool more, int nextFrom);

  // "Наблюдение": the expressions, in order; a value or an error for one.
  std::vector<std::string> WatchExpressions() const;
  void AddWatch(const std::string& expression);
  void SetWatchValue(const std::string& expression, const std::string& value, bool ok);

  // "Стек вызовов": the frames, innermost first, `selected` marked.
  void SetFrames(const std::vector<debugger::Frame>& frames, int selected);

  QTreeWidget* Variables() const { return variables_; }
  QTreeWidget* Watches() const { return watches_; }
  QListWidget* Stack() const { return stack_; }
  QLineEdit* WatchInput() const { return watchInput_; }

  // The text shown for a variable row: "sum = 6".
  static QString RowText(const QTreeWidgetItem* item);
  // What an item of the variables names: its expression ("a[3]", "p.x"), gdb's object
  // once created, and the first child of the next page to ask for.
  static std::string ExpressionOf(const QTreeWidgetItem* item);
  static std::string ObjectOf(const QTreeWidgetItem* item);
  static void SetObject(QTreeWidgetItem* item, const std::string& object);
  static bool IsMoreRow(const QTreeWidgetItem* item);
  static int NextFromOf(const QTreeWidgetItem* item);

 signals:
  // A row of the variables was opened for the first time (or its "ещё" row chosen).
  void ChildrenWanted(QTreeWidgetItem* item);
  // A frame of the stack was chosen.
  void FrameChosen(int level);
  // A watch was added or removed: the values are to be asked for again.
  void WatchesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A new palette (the theme switched) brings the colours of its theme.
  void changeEvent(QEvent* event) override;

 private:
  QTreeWidget* variables_ = nullptr;
  QTreeWidget* watches_ = nullptr;
  QListWidget* stack_ = nullptr;
  QLineEdit* watchInput_ = nullptr;
  DebugPanelColours colours_;
  bool filling_ = false;
};
