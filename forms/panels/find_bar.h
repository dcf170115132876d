// The find and replace bar below the editor: search as you type, match count, options, replace.
#pragma once

#include <QFrame>
#include <QString>

#include "editor/find_in_editor.h"

class EditorComponent;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class FindBar : public QFrame {
  Q_OBJECT

 public:
  FindBar(EditorComponent& editor, QWidget* parent);

  // Opens the bar (without or with the replace row) and puts the focus in the
  // search field; a selection on one line becomes the search text.
  void ShowFind();
  void ShowReplace();
  // The next (previous) match, wrapping at the ends; with no search text the bar opens.
  void FindNext();
  void FindPrevious();
  // Hides the bar and its highlighting; the focus goes back to the editor, the match stays
  // selected.
  void CloseBar();
  void ReplaceCurrent();
  void ReplaceAll();

  // "3 из 12", "Не найдено", "Заменено: 5" or what is wrong with a regular expression.
  QString ResultText() const;

  QLineEdit* FindEdit = nullptr;
  QLineEdit* ReplaceEdit = nullptr;
  QCheckBox* MatchCase = nullptr;
  QCheckBox* WholeWord = nullptr;
  QCheckBox* Regex = nullptr;
  QLabel* Result = nullptr;
  QWidget* ReplaceRow = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Open(bool withReplace);
  TextFinder Finder() const;
  // Runs the search for the current text and options, then shows count and highlighting.
  void Search(EditorSearch::Step step);
  void ShowCount(const TextFinder& finder, bool found);
  void SetResult(const QString& text, bool problem);

  EditorComponent& editor_;
  EditorSearch search_;
  bool problem_ = false;  // the result is shown as a problem
};
