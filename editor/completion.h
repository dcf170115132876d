// The completion list of the editor: entries that begin with the word before the caret.
#pragma once

#include <QObject>
#include <string>
#include <vector>

class QKeyEvent;
class QListWidget;
class QsciScintilla;

// The list is a frameless window that never takes the focus: typing goes on in
// the editor and narrows the list; Up, Down, Page Up and Page Down move in it;
// Enter, Tab or a click insert the chosen entry; Escape closes it.
class CompletionController : public QObject {
  Q_OBJECT

 public:
  explicit CompletionController(QsciScintilla& editor);
  ~CompletionController() override;

  void SetItems(const std::vector<std::string>& items);
  const std::vector<std::string>& Items() const { return items_; }

  // Offers the entries for the word before the caret; exactly one is inserted at once.
  void Start();
  bool IsShown() const;
  // A key for the open list. True when the list used it.
  bool HandleListKey(QKeyEvent* e);
  // After the editor handled a key while the list is open: narrows the list or closes it.
  void AfterEditorKey(const QString& typedText);
  void Close();

 private:
  long WordStart(long caret) const;
  void Choose(int row);
  void Show(std::vector<std::string> matches);

  QsciScintilla& editor_;
  QListWidget* list_;
  std::vector<std::string> items_{std::string()};
  std::vector<std::string> shown_;
  long wordStart_ = -1;
};
