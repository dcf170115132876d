// The settings window: where the MinGW tool chain is taken from, saved to gcc.ini.
#pragma once

#include "forms/windows/secondary_window.h"

class ClickRadioButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm2 : public SecondaryWindow {
  Q_OBJECT

 public:
  // parent: the main window, on which the window is centred.
  explicit TForm2(QWidget* parent);

  // Handlers; each acts on AppState.CompilerDir / CompilerMode as the user's
  // action does. They may throw (Button3Click when gcc.ini cannot be written).
  void FormCreate();
  void FormActivate();
  void RadioButton1Click();
  void RadioButton1Change();
  void RadioButton6Click();
  void RadioButton2Click();
  void Button2Click();
  void Button3Click();
  void Button1Click();
  // Puts the tool chain chosen in the list of found ones into effect, as the
  // matching choice above would: the search path, the built-in folder or a chosen one.
  void Button4Click();

  QLabel* Label1 = nullptr;
  ClickRadioButton* RadioButton1 = nullptr;
  ClickRadioButton* RadioButton6 = nullptr;
  ClickRadioButton* RadioButton2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* Label3 = nullptr;
  QFrame* Panel1 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  QRadioButton* RadioButton5 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button1 = nullptr;
  // One line under each compiler choice saying what it means.
  QLabel* LabelHint1 = nullptr;
  QLabel* LabelHint6 = nullptr;
  QLabel* LabelHint2 = nullptr;
  // The tool chains found in the usual places, and the button that takes one.
  QLabel* Label4 = nullptr;
  QComboBox* ComboBoxFound = nullptr;
  QPushButton* Button4 = nullptr;
  // Where "Сохранить" writes gcc.ini (the user's own copy where the program's folder is read-only).
  QLabel* LabelSavePlace = nullptr;

 protected:
  void Activated() override { FormActivate(); }

 private:
  void CreateControls();
  void CreateAids();
  void ConnectHandlers();
  void ShowFoundCompilers();
  void ShowSavePlace();
};
