// The About window: version, a word about the project, and its participants.
#pragma once

#include <QStringList>

#include "forms/windows/secondary_window.h"

class QFrame;
class QPlainTextEdit;
class QTabWidget;

class TForm5 : public SecondaryWindow {
  Q_OBJECT

 public:
  // parent: the main window, on which the window is centred.
  explicit TForm5(QWidget* parent);

  void FormActivate();

  // The lines of the "Участники" tab, leading spaces included.
  QStringList Memo3Lines() const;

  QFrame* Panel1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QFrame* Panel4 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;

 protected:
  void Activated() override { FormActivate(); }
};

// Read-only text boxes of the information windows, line by line.
QStringList MemoLines(const QPlainTextEdit& memo);
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines);
// A disabled memo filling a panel of its own; both named and given accessible names.
QPlainTextEdit* MakeMemoPanel(QWidget* parent, const char* panelName, const char* memoName,
                              const QString& accessibleName, QFrame** panel);
