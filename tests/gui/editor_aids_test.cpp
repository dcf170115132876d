// Find and replace, go to line, caret position and the key map, driven through the main window.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "editor/editor_component.h"
#include "editor/key_bindings.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/find_bar.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The helpers below reach the window through form_, so a test must call StartWith or Start before
// using them. Dialogs never wait for a person here: tests queue the answers in ui_ beforehand and
// read back from it what was asked or shown.
class EditorAidsTest : public testsupport::MainWindowTest {
 protected:
  // Starts with a CP866 file of this UTF-8 text (LF line ends become CR LF) and shows the window.
  TForm1& StartWith(const std::string& text) {
    // The path is kept so that a test can read the saved bytes back from the disk and compare
    // them.
    file_ = StartShownWithCp866Source(text, "счёт.cpp");
    return *form_;
  }
  // The leading :: is needed: inside the class this member hides the free function of the same
  // name, and an unqualified call would find only the member.
  long Sci(unsigned int msg, long w = 0, long l = 0) { return ::Sci(*form_->SynEdit1, msg, w, l); }
  QString Selected() { return form_->SynEdit1->selectedText(); }
  // Scintilla counts lines from 0; adding 1 gives the numbers used in the test tables and in the
  // status bar.
  long CaretLine() { return Sci(Sb::SCI_LINEFROMPOSITION, Sci(Sb::SCI_GETCURRENTPOS)) + 1; }
  QString Result() { return form_->FindBar1->ResultText(); }
  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(to, key, mods);
  }

  std::string file_;
};

// Each check starts from the match the previous one left selected, so the order of the steps
// matters.
TEST_F(EditorAidsTest, FindBarCountsWrapsAndFoldsCyrillicCase) {
  TForm1& form = StartWith("int счёт = 0;\nСЧЁТ++;\nx\n// Счёт и счётчик\n");
  FindBar& bar = *form.FindBar1;
  // Positions are bytes, not letters: "int " takes 4, and the four Cyrillic letters take two bytes
  // each in UTF-8, which gives 4 to 12.
  Sci(Sb::SCI_SETSEL, 4, 12);  // "счёт" on line 1
  Key(form.SynEdit1, Qt::Key_F, Qt::ControlModifier);
  ASSERT_FALSE(bar.isHidden());
  EXPECT_TRUE(bar.ReplaceRow->isHidden());
  EXPECT_EQ(bar.FindEdit->text(), QStringLiteral("счёт")) << "the selection is the search text";
  EXPECT_TRUE(bar.FindEdit->hasFocus());
  EXPECT_EQ(Result(), QStringLiteral("1 из 4"));
  // The bar has just been shown; its place is known only after the pending layout events have run.
  QApplication::processEvents();
  const int barTop = form.FindBar1->mapTo(&form, QPoint(0, 0)).y();
  EXPECT_GE(barTop, form.SynEdit1->mapTo(&form, QPoint(0, form.SynEdit1->height())).y())
      << "the bar is below the editor";
  EXPECT_LT(barTop, form.StatusBar1->mapTo(&form, QPoint(0, 0)).y()) << "and above the status bar";

  bar.WholeWord->setChecked(true);
  EXPECT_EQ(Result(), QStringLiteral("1 из 3"));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* result;
    long line;
  } steps[] = {
      {Qt::Key_Return, Qt::NoModifier, "2 из 3", 2},
      {Qt::Key_Enter, Qt::NoModifier, "3 из 3", 4},
      {Qt::Key_Return, Qt::NoModifier, "1 из 3", 1},     // wraps to the top
      {Qt::Key_Return, Qt::ShiftModifier, "3 из 3", 4},  // and back past it
      {Qt::Key_F3, Qt::NoModifier, "1 из 3", 1},
      {Qt::Key_F3, Qt::ShiftModifier, "3 из 3", 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.result);
    Key(bar.FindEdit, step.key, step.mods);
    EXPECT_EQ(Result(), QString::fromUtf8(step.result));
    EXPECT_EQ(CaretLine(), step.line);
  }
  EXPECT_EQ(Selected(), QStringLiteral("Счёт"));

  bar.WholeWord->setChecked(false);
  bar.FindEdit->setText(QStringLiteral("ЁТ+"));
  EXPECT_EQ(Result(), QStringLiteral("1 из 1"));
  bar.Regex->setChecked(true);
  EXPECT_EQ(Result(), QStringLiteral("2 из 4")) << "as a regular expression: Т repeated";
  // The bracket is never closed, so the pattern is invalid. That must be told differently from a
  // valid pattern without matches, which is tried next.
  bar.FindEdit->setText(QStringLiteral("сч(ё"));
  EXPECT_TRUE(Result().startsWith(QStringLiteral("Ошибка в регулярном выражении")))
      << Result().toStdString();
  bar.FindEdit->setText(QStringLiteral("нет\\s+такого"));
  EXPECT_EQ(Result(), QStringLiteral("Не найдено"));

  // Setting the text is enough to select the match, without Enter. The text has a single digit, so
  // the F3 at the end can only come back to it.
  bar.FindEdit->setText(QStringLiteral("\\d"));
  EXPECT_EQ(Selected(), QStringLiteral("0"));
  Key(bar.FindEdit, Qt::Key_Escape);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_TRUE(form.SynEdit1->hasFocus());
  EXPECT_EQ(Selected(), QStringLiteral("0")) << "the match stays selected";
  EXPECT_EQ(Sci(Sb::SCI_INDICATORVALUEAT, 9, 4), 0) << "closing clears the highlighting";
  Key(form.SynEdit1, Qt::Key_F3);
  EXPECT_EQ(Selected(), QStringLiteral("0"))
      << "F3 goes on with a closed bar; one match wraps to itself";
}

TEST_F(EditorAidsTest, ReplaceAllIsOneUndoStepAndSavesAsCp866) {
  TForm1& form = StartWith("int счёт = 0;\nСЧЁТ++;\nx\n");
  FindBar& bar = *form.FindBar1;
  Key(form.SynEdit1, Qt::Key_H, Qt::ControlModifier);
  ASSERT_FALSE(bar.ReplaceRow->isHidden());
  // The capitals find both spellings, hence two replacements, and the replacement goes in exactly
  // as typed.
  bar.FindEdit->setText(QStringLiteral("СЧЁТ"));
  Key(bar.FindEdit, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), bar.ReplaceEdit) << "Tab leads to the replacement";
  bar.ReplaceEdit->setText(QStringLiteral("сумма"));
  bar.findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
  EXPECT_EQ(Result(), QStringLiteral("Заменено: 2"));
  EXPECT_EQ(EditorLines(), (std::vector<std::string>{"int сумма = 0;", "сумма++;", "x"}));
  // One call undoes both replacements, which shows that they form a single step. MenuItem2Click
  // then redoes them, because the part below needs сумма++ in the text.
  form.MenuItem1Click();
  EXPECT_EQ(EditorLines(), (std::vector<std::string>{"int счёт = 0;", "СЧЁТ++;", "x"}));
  form.MenuItem2Click();

  bar.Regex->setChecked(true);
  // The group catches the word before the two pluses and \1 puts it back: сумма++ becomes сумма +=
  // 1. This also needs \w to match Cyrillic letters.
  bar.FindEdit->setText(QStringLiteral("(\\w+)\\+\\+"));
  bar.ReplaceEdit->setText(QStringLiteral("\\1 += 1"));
  Key(bar.ReplaceEdit, Qt::Key_Return);  // replaces the current match
  EXPECT_EQ(EditorLines(), (std::vector<std::string>{"int сумма = 0;", "сумма += 1;", "x"}));
  form.SpeedButton4Click();
  // The comparison is with the file on disk, so it covers the encoding and the CR LF line ends
  // together.
  EXPECT_TRUE(BytesEqual(EncodeCp866("int сумма = 0;\r\nсумма += 1;\r\nx\r\n"),
                         ReadBytes(std::filesystem::u8path(file_))));
}

// Over 100,000 matches the replace-all shows a progress window; its cancel leaves the text as it
// was.
TEST_F(EditorAidsTest, LongReplaceAllShowsProgressAndItsCancelUndoesIt) {
  std::string text;
  for (int i = 0; i < 120000; ++i) text += "ab\n";
  TForm1& form = StartWith(text);
  FindBar& bar = *form.FindBar1;
  Key(form.SynEdit1, Qt::Key_H, Qt::ControlModifier);
  bar.FindEdit->setText(QStringLiteral("ab"));
  bar.ReplaceEdit->setText(QStringLiteral("сумма"));
  QPushButton* all = bar.findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"));
  // The number is the progress report at which the cancel comes. Exactly that many reports are
  // expected, so none may follow the cancel.
  for (const int cancelAt : {1, 3}) {  // while finding; after a part was replaced
    SCOPED_TRACE(cancelAt);
    // Reports add up over runs; without clearing, the count and the sorted order checked below
    // would include earlier runs.
    ui_.progressShown.clear();
    ui_.cancelProgressAt = cancelAt;
    all->click();
    EXPECT_EQ(Result(), QStringLiteral("Замена отменена, текст не изменён"));
    EXPECT_EQ(static_cast<int>(ui_.progressShown.size()), cancelAt);
    EXPECT_EQ(form.SynEdit1->Line(0), "ab");
    EXPECT_EQ(form.SynEdit1->Line(119999), "ab");
    // Restoring the letters is not enough: the text must also count as unmodified again.
    EXPECT_FALSE(form.SynEdit1->isModified());
  }
  ui_.progressShown.clear();
  // With 0 no report is cancelled, so this run goes to its end.
  ui_.cancelProgressAt = 0;
  all->click();
  EXPECT_EQ(Result(), QStringLiteral("Заменено: 120000"));
  EXPECT_EQ(ui_.progressTexts.back(), QStringLiteral("Замена..."));
  EXPECT_EQ(ui_.progressShown.back(), 100);
  EXPECT_TRUE(std::is_sorted(ui_.progressShown.begin(), ui_.progressShown.end()));
  EXPECT_EQ(form.SynEdit1->Line(119999), "сумма");
  form.MenuItem1Click();
  EXPECT_EQ(form.SynEdit1->Line(0), "ab") << "one undo takes it all back";
}

TEST_F(EditorAidsTest, GoToLineClampsAndCaretPositionIsShownBesideTheStatusText) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  TForm1& form = StartWith(text);
  const struct {
    int typed;
    long line;
  } cases[] = {{25, 25}, {0, 1}, {-7, 1}, {99, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The answer has to be queued before the key is pressed, since the question is asked while the
    // key is handled.
    ui_.lineAnswers.push_back(c.typed);
    Key(form.SynEdit1, Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CaretLine(), c.line);
    EXPECT_EQ(form.CaretText->text(), QStringLiteral("Стр %1, Стлб 1").arg(c.line));
  }
  EXPECT_EQ(ui_.lineRangeAsked.back(), 40);
  ui_.lineAnswers.push_back(std::nullopt);  // cancelled: nothing moves
  form.Action(QStringLiteral("MenuItemGoToLine"))->trigger();
  EXPECT_EQ(CaretLine(), 40);

  // Line index 2 is the third line. The caret sits at the end of the selection, four characters
  // in, which is column 5 counted from 1.
  Sci(Sb::SCI_SETSEL, Sci(Sb::SCI_POSITIONFROMLINE, 2), Sci(Sb::SCI_POSITIONFROMLINE, 2) + 4);
  QApplication::processEvents();
  EXPECT_EQ(form.CaretText->text(), QStringLiteral("Стр 3, Стлб 5 (выделено: 4)"));
  // A screen reader reads the position itself.
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(form.CaretText);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->text(QAccessible::Name), form.CaretText->text());

  // A status text far too long for the bar must give way: the caret position stays whole, visible
  // and to its right.
  form.StatusText->setText(QString(300, QLatin1Char('x')));
  QApplication::processEvents();
  EXPECT_LT(form.StatusText->geometry().right(), form.CaretText->geometry().left());
  EXPECT_LE(form.CaretText->geometry().right(), form.StatusBar1->width());
  EXPECT_TRUE(form.CaretText->isVisible());
}

// The window's shortcuts, the new ones included, each bound once, and none taken by the editor.
TEST_F(EditorAidsTest, EveryShortcutIsBoundOnce) {
  TForm1& form = Start();
  std::map<int, QStringList> bound;
  QList<QAction*> actions = form.findChildren<QAction*>();
  // An action listed twice would look like a key bound twice. Removing duplicates only compares
  // neighbours, so the list is sorted first.
  std::sort(actions.begin(), actions.end());
  actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
  // Items that only show a key the editor handles itself ("Правка": undo, copy, ...) are active
  // while their menu has the keyboard alone; the key they show must be the editor's.
  std::map<int, QString> shown;
  for (QAction* action : actions) {
    for (const QKeySequence& sequence : action->shortcuts()) {
      // Only the first key of a sequence is looked at below, so a shortcut of several keys in a
      // row would be judged wrongly.
      ASSERT_EQ(sequence.count(), 1) << action->objectName().toStdString();
      if (action->shortcutContext() == Qt::WidgetShortcut) {
        shown[sequence[0].toCombined()] = action->objectName();
      } else {
        bound[sequence[0].toCombined()] << action->objectName();
      }
    }
  }
  std::set<int> editorKeys;
  for (const QKeyCombination key : EditorKeyCombinations()) {
    // Editor keys go into the same map as the window's, so a key claimed by both ends up with two
    // names and fails the check below.
    bound[key.toCombined()] << QStringLiteral("editor:") + QKeySequence(key).toString();
    editorKeys.insert(key.toCombined());
  }
  // Without a minimum, the loop that follows would pass even if no such item were found.
  EXPECT_GE(shown.size(), 7u);
  for (const auto& [key, name] : shown) {
    EXPECT_EQ(editorKeys.count(key), 1u)
        << name.toStdString() << " shows "
        << QKeySequence(QKeyCombination::fromCombined(key)).toString().toStdString()
        << ", which the editor does not handle";
  }
  for (const auto& [key, names] : bound) {
    EXPECT_EQ(names.size(), 1)
        << QKeySequence(QKeyCombination::fromCombined(key)).toString().toStdString()
        << " is bound to " << names.join(QStringLiteral(", ")).toStdString();
  }
  const std::map<QString, QKeySequence> expected = {
      {"MenuItemFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"MenuItemReplace", QKeySequence(Qt::CTRL | Qt::Key_H)},
      {"MenuItemGoToLine", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"MenuItemFindNext", QKeySequence(Qt::Key_F3)},
      {"MenuItemFindPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
  };
  for (const auto& [name, sequence] : expected) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_NE(form.Action(name), nullptr);
    EXPECT_EQ(form.Action(name)->shortcut(), sequence);
    EXPECT_FALSE(form.Action(name)->icon().isNull());
    // The editor lets the key through to the window.
    QKeyEvent press(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
    // None means the editor has no action of its own for this key.
    EXPECT_EQ(LookUpKey(press).action, EditorAction::None);
  }
}

}  // namespace
