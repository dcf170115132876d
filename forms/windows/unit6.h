// The Author window: the About window's list of participants, copied on each activation.
#pragma once

#include "forms/windows/secondary_window.h"

class QFrame;
class QPlainTextEdit;
class TForm5;

class TForm6 : public SecondaryWindow {
  Q_OBJECT

 public:
  // about: the About window whose participants are shown; parent: the main
  // window, on which the window is centred.
  TForm6(TForm5* about, QWidget* parent);

  void FormActivate();

  QFrame* Panel1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

 protected:
  void Activated() override { FormActivate(); }

 private:
  TForm5* about_;
};
