// The three debugger panels in a vertical splitter: variables, watches, call stack.
#include "forms/debugging/debug_panels.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Keys for data kept in column 0 of the variables' rows; they start at Qt::UserRole so they don't
// collide with the roles Qt uses itself.
enum Role { kExpression = Qt::UserRole, kObject, kMore, kNextFrom, kOpened };

// The box is made without a parent: the splitter it is added to takes ownership, and the layout
// reparents `body` and `extra` to the box.
QWidget* Titled(const QString& title, QWidget* body, QWidget* extra = nullptr) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* label = new QLabel(title, box);
  label->setBuddy(body);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  layout->addWidget(body, 1);
  if (extra != nullptr) layout->addWidget(extra);
  return box;
}

// A struct or an array, as gdb prints it: something inside braces.
bool Opens(const std::string& value) { return !value.empty() && value.front() == '{'; }

// The length is passed along, so a text holding a zero byte is not cut there.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// No child row is added, only the arrow is forced to show. That lets a row without children be
// expanded, and the expansion is what asks for them.
void AddPlaceholder(QTreeWidgetItem* item) {
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

}  // namespace

DebugPanelColours DefaultDebugPanelColours(const QPalette& palette) {
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  return {dark ? QColor(0x60, 0x50, 0x10) : QColor(0xFF, 0xE8, 0x80),
          dark ? QColor(0xFF, 0x80, 0x80) : QColor(0xB0, 0x00, 0x00)};
}

void DebugPanels::changeEvent(QEvent* event) {
  // By the time this event arrives, palette() already returns the new palette.
  if (event->type() == QEvent::PaletteChange) colours_ = DefaultDebugPanelColours(palette());
  QWidget::changeEvent(event);
}

DebugPanels::DebugPanels(QWidget* parent) : QWidget(parent), colours_(DefaultDebugPanelColours(palette())) {
  setObjectName(QStringLiteral("DebugPanels1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setChildrenCollapsible(false);
  layout->addWidget(splitter);

  variables_ = new QTreeWidget;
  variables_->setObjectName(QStringLiteral("DebugVariables"));
  variables_->setAccessibleName(QStringLiteral("Переменные"));
  variables_->setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Значение"), QStringLiteral("Тип")});
  variables_->setColumnCount(3);
  // The value takes the panel's width; a name and a type are short.
  variables_->header()->setStretchLastSection(false);
  variables_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  variables_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  variables_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // Each row asks for its children once: kOpened stays set, so closing and reopening it shows the
  // rows already there. The filling_ check ignores the expansion done by AddChildren itself.
  connect(variables_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (filling_ || item->data(0, kOpened).toBool()) return;
    item->setData(0, kOpened, true);
    emit ChildrenWanted(item);
  });
  // Activation matters only for the row that stands for the next page; on other rows it does
  // nothing here.
  connect(variables_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    if (IsMoreRow(item)) emit ChildrenWanted(item);
  });

  watches_ = new QTreeWidget;
  watches_->setObjectName(QStringLiteral("DebugWatches"));
  watches_->setAccessibleName(QStringLiteral("Наблюдение"));
  watches_->setHeaderLabels({QStringLiteral("Выражение"), QStringLiteral("Значение")});
  watches_->setRootIsDecorated(false);
  watches_->installEventFilter(this);
  watchInput_ = new QLineEdit;
  watchInput_->setObjectName(QStringLiteral("DebugWatchInput"));
  watchInput_->setPlaceholderText(QStringLiteral("Выражение и Enter (Delete убирает)"));
  watchInput_->setAccessibleName(QStringLiteral("Новое выражение для наблюдения"));
  // The row is added before WatchesChanged is emitted, so a receiver that reads WatchExpressions
  // finds the new one in it. Blank input is ignored.
  connect(watchInput_, &QLineEdit::returnPressed, this, [this] {
    const std::string expression = watchInput_->text().trimmed().toStdString();
    if (expression.empty()) return;
    watchInput_->clear();
    AddWatch(expression);
    emit WatchesChanged();
  });

  stack_ = new QListWidget;
  stack_->setObjectName(QStringLiteral("DebugStack"));
  stack_->setAccessibleName(QStringLiteral("Стек вызовов"));
  // The filling_ check keeps SetFrames from reporting its own selection as the user's choice; row
  // is -1 when nothing is current, as in an emptied list.
  connect(stack_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || row < 0) return;
    const QVariant level = stack_->item(row)->data(Qt::UserRole);
    if (level.isValid()) emit FrameChosen(level.toInt());  // not the row of calls left out
  });

  splitter->addWidget(Titled(QStringLiteral("Переменные"), variables_));
  splitter->addWidget(Titled(QStringLiteral("Наблюдение"), watches_, watchInput_));
  splitter->addWidget(Titled(QStringLiteral("Стек вызовов"), stack_));
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 1);
}

void DebugPanels::SetRowFont(const QFont& font) {
  // The list's type is spelled out because the four pointers have different types, from which none
  // could be deduced.
  for (QWidget* widget : std::initializer_list<QWidget*>{variables_, watches_, stack_, watchInput_}) {
    widget->setFont(font);
  }
}

void DebugPanels::Clear() {
  variables_->clear();
  stack_->clear();
  // With its text blank, a watch has no earlier value, so SetWatchValue won't mark the next one as
  // changed.
  for (int i = 0; i < watches_->topLevelItemCount(); ++i) watches_->topLevelItem(i)->setText(1, {});
}

// All rows are deleted and built anew, so item pointers received through ChildrenWanted must not
// be used after this call.
void DebugPanels::SetVariables(const std::vector<debugger::Variable>& variables) {
  filling_ = true;
  variables_->clear();
  for (const auto& variable : variables) {
    auto* item = new QTreeWidgetItem(variables_);
    item->setText(0, Q(variable.name));
    item->setText(1, Q(variable.value));
    item->setText(2, Q(variable.type));
    item->setToolTip(1, Q(variable.value));
    item->setData(0, kExpression, Q(variable.name));
    if (variable.changed) {
      for (int column = 0; column < 3; ++column) item->setBackground(column, colours_.changedBack);
    }
    // A value such as "{1, 2}" gets an arrow; a plain "6" does not.
    if (Opens(variable.value)) AddPlaceholder(item);
  }
  variables_->resizeColumnToContents(0);
  filling_ = false;
}

// `parent` is either the opened row or its next-page row. The latter is deleted here, so the
// caller must not touch it afterwards.
void DebugPanels::AddChildren(QTreeWidgetItem* parent, const std::vector<debugger::VarChild>& children,
                              bool more, int nextFrom) {
  filling_ = true;
  QTreeWidgetItem* owner = parent;
  if (IsMoreRow(parent)) {
    // The owner is read before the delete. Since the next-page row was last, the new page
    // continues exactly where it stood.
    owner = parent->parent();
    delete parent;
  }
  const std::string base = ExpressionOf(owner);
  for (const auto& child : children) {
    auto* item = new QTreeWidgetItem(owner);
    // A C++ member name can't begin with a digit, so a leading digit means an array index. Under
    // "a", child "3" shows as "[3]" with expression "a[3]"; under "p", child "x" gives "p.x".
    const bool index = !child.expression.empty() && child.expression.front() >= '0' &&
                       child.expression.front() <= '9';
    item->setText(0, Q(index ? "[" + child.expression + "]" : child.expression));
    item->setText(1, Q(child.value));
    item->setText(2, Q(child.type));
    item->setToolTip(1, Q(child.value));
    item->setData(0, kExpression,
                  Q(index ? base + "[" + child.expression + "]" : base + "." + child.expression));
    item->setData(0, kObject, Q(child.object));
    if (child.children > 0) AddPlaceholder(item);
  }
  if (more) {
    auto* item = new QTreeWidgetItem(owner);
    item->setText(0, QStringLiteral("…"));
    item->setText(1, QStringLiteral("ещё (Enter или двойной щелчок)"));
    item->setData(0, kMore, true);
    item->setData(0, kNextFrom, nextFrom);
    // Carrying the owner's object lets the next page be requested from this row alone, through
    // ObjectOf and NextFromOf.
    item->setData(0, kObject, owner->data(0, kObject));
  }
  // Done while filling_ is still set, so this expansion doesn't emit ChildrenWanted again.
  owner->setExpanded(true);
  filling_ = false;
}

std::vector<std::string> DebugPanels::WatchExpressions() const {
  std::vector<std::string> expressions;
  for (int i = 0; i < watches_->topLevelItemCount(); ++i) {
    expressions.push_back(watches_->topLevelItem(i)->text(0).toStdString());
  }
  return expressions;
}

// Emits nothing and accepts duplicates; announcing the change is left to the caller.
void DebugPanels::AddWatch(const std::string& expression) {
  auto* item = new QTreeWidgetItem(watches_);
  item->setText(0, Q(expression));
}

// The search doesn't stop at the first match, so duplicate watches are all updated; an expression
// no longer listed changes nothing.
void DebugPanels::SetWatchValue(const std::string& expression, const std::string& value, bool ok) {
  for (int i = 0; i < watches_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = watches_->topLevelItem(i);
    if (item->text(0).toStdString() != expression) continue;
    // A watch whose value changed since the last stop stands out, as changed variables do.
    const QString before = item->text(1);
    // "5" followed by "6" is highlighted, and a second "6" clears the highlight. A first value or
    // a failed evaluation is never highlighted.
    const bool changed = ok && !before.isEmpty() && before != Q(value);
    item->setText(1, Q(value));
    item->setToolTip(1, Q(value));
    item->setForeground(1, ok ? palette().color(QPalette::Text) : colours_.error);
    for (int column = 0; column < 2; ++column) {
      item->setBackground(column, changed ? QBrush(colours_.changedBack) : QBrush());
    }
  }
}

void DebugPanels::SetFrames(const std::vector<debugger::Frame>& frames, int selected) {
  filling_ = true;
  stack_->clear();
  int nextLevel = frames.empty() ? 0 : frames.front().level;
  for (const auto& frame : frames) {
    // A deep stack comes as its innermost calls and main: the calls between are counted.
    if (frame.level > nextLevel) {
      auto* gap = new QListWidgetItem(
          Q("… ещё вызовов: " + std::to_string(frame.level - nextLevel) + " …"), stack_);
      // Enabled but not selectable; it also stores no level, which the selection handler checks.
      gap->setFlags(Qt::ItemIsEnabled);
    }
    nextLevel = frame.level + 1;
    std::string args;
    for (const auto& [name, value] : frame.args) {
      if (!args.empty()) args += ", ";
      args += name + "=" + value;
    }
    // Builds, for example, "f(a=1, b=2) — строка 12, main.cpp"; the line and the file are left out
    // when unknown.
    std::string text = frame.function + "(" + args + ")";
    if (frame.line > 0) text += " — строка " + std::to_string(frame.line);
    if (!frame.file.empty()) text += ", " + frame.file;
    auto* item = new QListWidgetItem(Q(text), stack_);
    // The level is stored because a gap row shifts the numbering: in the example above, level 9
    // sits in row 4.
    item->setData(Qt::UserRole, frame.level);
  }
  // `selected` is a row index, not a level; out of range, it selects nothing.
  if (selected >= 0 && selected < stack_->count()) stack_->setCurrentRow(selected);
  filling_ = false;
}

QString DebugPanels::RowText(const QTreeWidgetItem* item) {
  return item->text(0) + QStringLiteral(" = ") + item->text(1);
}

// Gives an empty string for a row without an expression, such as the next-page row.
std::string DebugPanels::ExpressionOf(const QTreeWidgetItem* item) {
  return item->data(0, kExpression).toString().toStdString();
}
std::string DebugPanels::ObjectOf(const QTreeWidgetItem* item) {
  return item->data(0, kObject).toString().toStdString();
}
void DebugPanels::SetObject(QTreeWidgetItem* item, const std::string& object) {
  item->setData(0, kObject, Q(object));
}
bool DebugPanels::IsMoreRow(const QTreeWidgetItem* item) { return item->data(0, kMore).toBool(); }
// Gives 0 for a row where no position was stored.
int DebugPanels::NextFromOf(const QTreeWidgetItem* item) { return item->data(0, kNextFrom).toInt(); }

bool DebugPanels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watches_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Deleting the item also takes it out of the tree; with no current item the delete does
    // nothing, though WatchesChanged is still emitted.
    delete watches_->currentItem();
    emit WatchesChanged();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
