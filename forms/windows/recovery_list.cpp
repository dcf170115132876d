// The list of kept recovery copies, and the view that sets a copy beside its file.
#include "forms/windows/recovery_list.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/line_diff.h"
#include "forms/services/app_theme.h"
#include "platform/string_list.h"

namespace {

// Gives the lines marked in `marks` a background of their own.
void MarkLines(QPlainTextEdit& view, const std::vector<bool>& marks, const QColor& colour) {
  // The blocks and the marks are walked in step, so marks[i] must describe line i of the text
  // already in the view. The shorter of the two ends the walk, and surplus marks or blocks are
  // passed over.
  QList<QTextEdit::ExtraSelection> selections;
  QTextBlock block = view.document()->firstBlock();
  for (std::size_t i = 0; i < marks.size() && block.isValid(); ++i, block = block.next()) {
    if (!marks[i]) continue;
    QTextEdit::ExtraSelection line;
    // The cursor selects no text. FullWidthSelection below paints the whole visual line the cursor
    // stands on, so an empty line that differs shows its colour too. The views here do not wrap,
    // which makes a block one visual line.
    line.cursor = QTextCursor(block);
    line.format.setBackground(colour);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    selections << line;
  }
  // Extra selections lie over the text and leave the document as it is. This call replaces the
  // whole earlier set, so all marks are collected first and handed over together.
  view.setExtraSelections(selections);
}

// Makes one button whose click fills `answer` and closes the dialog. `forAll` decides whether the
// row becomes -1 or the index of the list's current item. The handler keeps references to `dialog`
// and `answer`, so both must outlive the modal loop, as the caller's locals do.
QPushButton* AddButton(QHBoxLayout* row, QDialog& dialog, const QString& caption,
                       RecoveryAction action, bool forAll, RecoveryAnswer& answer,
                       QTreeWidget* list) {
  auto* button = new QPushButton(caption, &dialog);
  // With autoDefault on, a dialog makes the focused button its default, and Enter on a delete
  // button would press that one. Turned off, the default set later in RunRecoveryList stays the
  // only one.
  button->setAutoDefault(false);
  row->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, &dialog,
                   [&dialog, &answer, list, action, forAll] {
                     answer.action = action;
                     answer.row = forAll ? -1 : list->indexOfTopLevelItem(list->currentItem());
                     if (!forAll && answer.row < 0) return;  // nothing chosen
                     dialog.accept();
                   });
  return button;
}

}  // namespace

// Builds the list and two rows of buttons, then blocks in exec(). The dialog lives on the stack
// and owns its child widgets, so they are gone when the function returns and only the answer is
// left.
RecoveryAnswer RunRecoveryList(QWidget* parent, const std::vector<RecoveryRow>& rows) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("RecoveryList"));
  // The plain program name, as the program's other questions are captioned.
  dialog.setWindowTitle(QStringLiteral("Velmor"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* heading = new QLabel(
      QStringLiteral("Несохранённые копии текста (%1): редактор был закрыт, а текст не сохранён.\n"
                     "Копия, чей файл с тех пор изменён, восстанавливается как новый текст без "
                     "имени: сравните её с файлом и сохраните под нужным именем.")
          .arg(rows.size()),
      &dialog);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("RecoveryRows"));
  list->setRootIsDecorated(false);
  list->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Время"), QStringLiteral("Размер"),
                         QStringLiteral("Первая строка"), QStringLiteral("Состояние")});
  // Items are added in the order of `rows` and the list is never sorted, so an item's index is
  // also its index in `rows`. Both the answer's row and `follow` rest on this; turning on sorting
  // would make them point at the wrong copy.
  for (const RecoveryRow& row : rows) {
    auto* item =
        new QTreeWidgetItem(list, {row.file, row.time, row.size, row.firstLine, row.state});
    item->setToolTip(0, row.file);
    item->setToolTip(3, row.firstLine);
  }
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->header()->setStretchLastSection(true);
  // With no rows topLevelItem(0) is null and nothing becomes current.
  list->setCurrentItem(list->topLevelItem(0));
  list->setMinimumWidth(720);
  layout->addWidget(list);

  // Declared before the buttons because each click handler holds a reference to it.
  RecoveryAnswer answer;
  auto* one = new QHBoxLayout;
  layout->addLayout(one);
  one->addWidget(new QLabel(QStringLiteral("Выбранная копия:"), &dialog));
  QPushButton* restore = AddButton(one, dialog, QStringLiteral("Восстановить"),
                                   RecoveryAction::Restore, false, answer, list);
  QPushButton* compare = AddButton(one, dialog, QStringLiteral("Сравнить с файлом"),
                                   RecoveryAction::Compare, false, answer, list);
  AddButton(one, dialog, QStringLiteral("Удалить..."), RecoveryAction::Delete, false, answer, list);
  AddButton(one, dialog, QStringLiteral("Позже"), RecoveryAction::Later, false, answer, list);
  one->addStretch();
  auto* all = new QHBoxLayout;
  layout->addLayout(all);
  all->addWidget(new QLabel(QStringLiteral("Все копии:"), &dialog));
  AddButton(all, dialog, QStringLiteral("Восстановить все"), RecoveryAction::Restore, true, answer,
            list);
  AddButton(all, dialog, QStringLiteral("Удалить все..."), RecoveryAction::Delete, true, answer,
            list);
  AddButton(all, dialog, QStringLiteral("Позже"), RecoveryAction::Later, true, answer, list);
  all->addStretch();

  // Fits the buttons to the current row. With row 2 current and rows[2].changed true, the first
  // button offers to restore as a new text and the comparison is enabled; for an unchanged row the
  // plain caption returns and the comparison is disabled.
  const auto follow = [&] {
    const int index = list->indexOfTopLevelItem(list->currentItem());
    // The index is -1 when no row is current. The test must come first, since the cast would turn
    // -1 into a huge index.
    const bool changed = index >= 0 && rows[static_cast<std::size_t>(index)].changed;
    restore->setText(changed ? QStringLiteral("Восстановить как новый текст")
                             : QStringLiteral("Восстановить"));
    compare->setEnabled(changed);
  };
  QObject::connect(list, &QTreeWidget::currentItemChanged, &dialog, follow);
  // The first row became current before the signal was connected, so the buttons are fitted to it
  // by hand once.
  follow();
  // Enter restores the chosen copy; Escape and the title bar's close leave them all for later.
  restore->setDefault(true);
  // Activating a row goes through the button's own click, so the answer is filled by the same
  // handler.
  QObject::connect(list, &QTreeWidget::itemActivated, restore, &QPushButton::click);
  // The arrow keys can choose a row at once, without a click in the list first.
  list->setFocus();
  dialog.exec();
  return answer;
}

void RunComparison(QWidget* parent, const QString& title, const QString& copyText,
                   const QString& fileText) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("RecoveryComparison"));
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* sides = new QSplitter(Qt::Horizontal, &dialog);
  // Index 0 is the copy and index 1 the file, here and in `captions` and `lines`; all three must
  // keep the same order.
  QPlainTextEdit* views[2] = {};
  const QString captions[2] = {QStringLiteral("Несохранённая копия"),
                               QStringLiteral("Файл на диске сейчас")};
  for (int i = 0; i < 2; ++i) {
    // A widget created with a splitter as its parent is put into it in order of creation, which
    // places the copy on the left and the file on the right.
    auto* side = new QWidget(sides);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(captions[i], side));
    views[i] = new QPlainTextEdit(side);
    views[i]->setReadOnly(true);
    // Without wrapping, a text line takes one visual line, so the marks cover it whole and equal
    // scroll values mean equal line numbers.
    views[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    views[i]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(views[i]);
  }
  // Lines that differ are marked on both sides.
  const std::vector<std::string> lines[2] = {platform::StringList::Split(copyText.toStdString()),
                                             platform::StringList::Split(fileText.toStdString())};
  for (int i = 0; i < 2; ++i) {
    QStringList shown;
    for (const std::string& line : lines[i]) shown << QString::fromStdString(line);
    // The view is filled from the very lines the comparison uses, joined by one newline each: the
    // lines "a" and "b" become blocks 0 and 1, matching marks 0 and 1. The text must be in place
    // before MarkLines, whose cursors point into its blocks.
    views[i]->setPlainText(shown.join(QLatin1Char('\n')));
  }
  const linediff::Marks marks = linediff::DifferentLines(lines[0], lines[1]);
  MarkLines(*views[0], marks.left, PanelColour(PanelRole::RemovedPaper));
  MarkLines(*views[1], marks.right, PanelColour(PanelRole::AddedPaper));
  // Both sides scroll together, so that the same lines stay side by side.
  for (int i = 0; i < 2; ++i) {
    // The connection runs both ways without looping, because setValue sends no signal when the
    // value does not change. If the left bar moves to 40, the right one is set to 40, and its
    // signal finds the left already there.
    QObject::connect(views[i]->verticalScrollBar(), &QScrollBar::valueChanged,
                     views[1 - i]->verticalScrollBar(), &QScrollBar::setValue);
  }
  layout->addWidget(sides);
  auto* buttons = new QDialogButtonBox(&dialog);
  // The reject role makes the button box send rejected(), so this button ends the dialog the same
  // way Escape does.
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(1000, 600);
  dialog.exec();
}
