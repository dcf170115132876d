// The Author window.
#include "forms/windows/unit6.h"

#include <QPlainTextEdit>

#include "forms/windows/unit5.h"

TForm6::TForm6(TForm5* about, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Автор"), 458, 300, Border::Resizable, true),
      about_(about) {
  setObjectName(QStringLiteral("Form6"));
  Memo1 = MakeMemoPanel(this, "Panel1", "Memo1", windowTitle(), &Panel1);
}

// The About window is borrowed, not owned, and must still exist at each activation; its
// constructor has already filled the lines read here.
void TForm6::FormActivate() {
  const QStringList lines = about_->Memo3Lines();
  Memo1->clear();
  SetMemoLines(*Memo1, lines);
}
