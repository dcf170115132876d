// The keyword-list window: edits key_ccpp.ini and hands the saved list to completion.
#pragma once

#include <string>
#include <vector>

#include "forms/windows/secondary_window.h"

class EditorPort;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;

class TForm4 : public SecondaryWindow {
  Q_OBJECT

 public:
  // editor: the main editor, whose completion list takes over the saved file on "Выход".
  TForm4(EditorPort& editor, QWidget* parent);

  // Handlers; they may throw when key_ccpp.ini cannot be read or written.
  void FormActivate();
  void Edit1Change();
  void Button3Click();
  void Button6Click();
  void Button4Click();
  void Button1Click();
  void Button2Click();
  void Button5Click();

  // The entries of the list, in their present order.
  std::vector<std::string> Entries() const;
  // The row of the selected entry, or -1 when none is selected.
  int ItemIndex() const;
  // Whether "Сортировка" has switched the list to sorted (for good).
  bool Sorted() const { return sorted_; }

  QFrame* Panel1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QFrame* Panel2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button5 = nullptr;

 protected:
  void Activated() override { FormActivate(); }

 private:
  void CreateControls();
  void ConnectHandlers();
  // The list's entries become these (bytes as in the file), in sorted order once
  // sorting is on. Bytes that are not UTF-8 are shown replaced but kept as they
  // were, so that saving writes them back unchanged.
  void ReplaceEntries(std::vector<std::string> entries);
  void SelectEntryEqualToEdit1();

  EditorPort& editor_;
  // Whether the file last read began with a byte-order mark: saving keeps it so.
  bool fileHadByteOrderMark_ = false;
  bool sorted_ = false;
};
