// The About window and the read-only memos that it and the Author window show.
#include "forms/windows/unit5.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/app_state.h"

namespace {

// Passing owner to the constructor installs the layout on it at once, so owner must not have a
// layout yet: Qt refuses a second one.
QVBoxLayout* FillingLayout(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

const QStringList& AboutLines() {
  static const QStringList lines = {
      QStringLiteral("Проект Velmor — школьный редактор для уроков информатики"),
      QStringLiteral(" "),
      QStringLiteral("Velmor - простой школьный редактор C/C++ файлов"),
      // "ОС" in Cyrillic letters, then "OC" in Latin ones.
      QStringLiteral("Программа имеет версии для  ОС Windows, OC Linux"),
  };
  return lines;
}

const QStringList& ParticipantLines() {
  // Further testers stand under the first tester's name.
  static const QString indent(29, QLatin1Char(' '));
  static const QStringList lines = {
      QStringLiteral("Координатор проекта - Команда проекта Velmor"),
      QStringLiteral("Программирование - Команда проекта Velmor"),
      QStringLiteral("Тестирование - Участники проекта Velmor"),
      indent + QStringLiteral("Учителя информатики проекта Velmor"),
      indent + QStringLiteral("Ученики школьного кружка Velmor"),
      indent + QStringLiteral("Сообщество проекта Velmor"),
  };
  return lines;
}

}  // namespace

// Gives one string per paragraph, so a line wrapped on the screen still counts as one, and blank
// paragraphs between others come back as empty strings. It undoes SetMemoLines except in one case:
// a list holding a single empty string leaves the document empty and reads back as no lines.
QStringList MemoLines(const QPlainTextEdit& memo) {
  QStringList lines;
  // An empty memo has no lines, though its document always holds one empty block.
  if (memo.document()->isEmpty()) return lines;
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

// Replaces the whole text. An element that itself holds a line break is split by it: {"a\nb"}
// reads back through MemoLines as two lines.
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines) {
  memo.setPlainText(lines.join(QLatin1Char('\n')));
}

// Nests parent, frame and memo, each filling the one around it. The parent must come without a
// layout, since one is installed on it here; TForm5 passes a fresh tab sheet and TForm6 passes
// itself. The parent owns both widgets, so the returned pointer and *panel are only borrowed. A
// null panel means the caller does not need the frame.
QPlainTextEdit* MakeMemoPanel(QWidget* parent, const char* panelName, const char* memoName,
                              const QString& accessibleName, QFrame** panel) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(panelName));
  frame->setAccessibleName(accessibleName);
  FillingLayout(parent)->addWidget(frame);
  auto* memo = new QPlainTextEdit(frame);
  memo->setObjectName(QString::fromLatin1(memoName));
  memo->setAccessibleName(accessibleName);
  memo->setEnabled(false);  // shown greyed, neither editable nor selectable
  FillingLayout(frame)->addWidget(memo);
  if (panel) *panel = frame;
  return memo;
}

// The second and third memos get their fixed texts here, once, so they can be read before the
// window is ever shown. The first stays empty until FormActivate fills it.
TForm5::TForm5(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("О проекте Quarn"), 467, 315, Border::Fixed, true) {
  setObjectName(QStringLiteral("Form5"));
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAccessibleName(windowTitle());
  FillingLayout(this)->addWidget(Panel1);
  PageControl1 = new QTabWidget(Panel1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setAccessibleName(windowTitle());
  FillingLayout(Panel1)->addWidget(PageControl1);

  const auto addTab = [this](const QString& caption, const char* sheetName, const char* panelName,
                             const char* memoName, QFrame** panel, QPlainTextEdit** memo) {
    // Created without a parent because addTab hands the sheet over to the tab widget, which then
    // owns it.
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(sheetName));
    sheet->setAccessibleName(caption);
    PageControl1->addTab(sheet, caption);
    *memo = MakeMemoPanel(sheet, panelName, memoName, caption, panel);
    return sheet;
  };
  TabSheet1 = addTab(QStringLiteral("Версия"), "TabSheet1", "Panel2", "Memo1", &Panel2, &Memo1);
  TabSheet2 = addTab(QStringLiteral("О проекте"), "TabSheet2", "Panel3", "Memo2", &Panel3, &Memo2);
  TabSheet3 = addTab(QStringLiteral("Участники"), "TabSheet3", "Panel4", "Memo3", &Panel4, &Memo3);
  SetMemoLines(*Memo2, AboutLines());
  SetMemoLines(*Memo3, ParticipantLines());
  // The first showing opens on "О проекте"; later ones keep the tab last chosen.
  PageControl1->setCurrentWidget(TabSheet2);
}

// The version text is read again at each activation, so a later change of AppState shows the next
// time the window is activated.
void TForm5::FormActivate() {
  Memo1->clear();
  SetMemoLines(*Memo1, {QString::fromStdString(AppState.VersionText)});
}

// Read from the memo itself, so TForm6 copies what this tab holds at that moment.
QStringList TForm5::Memo3Lines() const { return MemoLines(*Memo3); }
