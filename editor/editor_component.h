// The source editor: a QScintilla widget for C/C++ that offers the core's line-list operations.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <memory>
#include <string>
#include <vector>

#include "app/editor_port.h"
#include "editor/theme_colours.h"

class QsciLexerCPP;
class ChangeMarks;
class RangeEdits;
class CompletionController;
class TrailingSpaceTrimmer;
class UndoGrouping;
struct BoundKey;

// The text is UTF-8. The rows shown are exactly the line list: the document
// holds the lines joined by LF, and the break after the last line is implied
// (WholeText adds it back). "a\r\nb\r\n" and "a\r\nb" are both the two rows "a"
// and "b"; Enter at the end of the last line makes a real empty last line. An
// empty document is no line at all, or one empty line when the list was given
// one; either way one empty row is shown. Line operations work on line
// positions, never on a copy of the whole text, and leave the caret and the
// selection on their lines and columns (virtual space included).
//
// Editing commands are QsciScintilla's undo(), redo(), cut(), copy(), paste(),
// removeSelectedText() and selectAll(), with these guarantees: cut and copy
// leave the clipboard alone when nothing is selected; paste is always an
// ordinary (not column) paste that replaces the selection, and an empty
// clipboard inserts nothing; removeSelectedText never touches the clipboard.
// The capitalised names below are the same commands.
//
// Trailing blanks of a line the user typed on are removed when the caret
// leaves that line (lines set through the line operations keep theirs, so a
// file keeps exactly its lines however often it is opened and saved).
//
// The completion popup is a child QListWidget named "completionList".
//
// QsciScintilla's textChanged() and linesChanged() are not emitted: Scintilla
// sends only its before-change notices here, because the QScintilla library
// turns every after-change notice into a character count from the start of the
// document, which would make each keystroke cost the whole text.
// modificationChanged() and isModified() work as usual.
class EditorComponent : public QsciScintilla, public EditorPort {
  Q_OBJECT

 public:
  explicit EditorComponent(QWidget* parent = nullptr);
  ~EditorComponent() override;

  // EditorPort. Line(index) throws platform::IndexError outside 0..LineCount()-1.
  std::size_t LineCount() const override;
  std::string Line(std::size_t index) const override;
  void AppendLine(const std::string& line) override;
  void InsertLine(std::size_t index, const std::string& line) override;
  void ClearLines() override;
  void LoadLinesFromFile(const std::string& fileName) override;
  void ClearAll() override;
  std::string WholeText() const override;
  // Undoable, so template and re-read commands can be taken back; changed lines get change marks.
  void SetWholeText(const std::string& text) override;
  // The caret's line counted from 1 (1 in an empty editor), so inserting at
  // index CaretLine() is always within the list's bounds once a line exists.
  std::size_t CaretLine() const override;
  void SetCompletionItems(const std::vector<std::string>& items) override;
  std::vector<std::string> CompletionItems() const override;

  // Carries out the edits (byte ranges of the document as it is now) as one
  // undo step; only the lines they change get change marks.
  void ReplaceRanges(const RangeEdits& edits);

  // Replaces the whole text as a file load: not undoable, no change marks, saved state.
  void LoadText(const std::string& text);
  // After the text was written to disk: modified-line marks become saved-line marks.
  void MarkSaved() override;

  // Font size in points of every style; any integer is passed on unchanged.
  int FontSize() const { return fontSize_; }
  void SetFontSize(int points);

  // The gutter's line numbers have a font of their own (8 points as designed), which
  // SetFontSize leaves alone; the margin widens or narrows to fit it. At least 1.
  int LineNumberSize() const { return lineNumberPoints_; }
  void SetLineNumberSize(int points);

  // The colours of text, gutter, marks and highlights (the light theme of the system's
  // palette until set).
  const EditorColours& Colours() const { return colours_; }
  void SetColours(const EditorColours& colours);
  // Typing ( [ { " ' inserts the closer too, typing an inserted closer steps over it and
  // Backspace between an empty pair takes both; never inside comments and literals, and a
  // selection gets wrapped. Off unless turned on.
  void SetAutoClose(bool on);
  bool AutoClose() const { return autoClose_; }

  // Typing after a pause this long starts a new undo step (a line break always does).
  void SetUndoPauseForTesting(int ms);

  // Opens completion for the word before the caret (what Ctrl+Space does).
  void ShowCompletion();

  void Undo() { undo(); }
  void Redo() { redo(); }
  void Cut() { cut(); }
  void Copy() { copy(); }
  void Paste() { paste(); }
  void DeleteSelection() { removeSelectedText(); }
  void SelectAll() { selectAll(true); }

  void cut() override;
  void copy() override;
  void paste() override;
  void removeSelectedText() override;

 signals:
  // The text was just written to disk (MarkSaved).
  void Saved();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // Scintilla's before-change notices (the only change notices it sends, see the constructor).
  void OnModified(int position, int modificationType, int length);
  // What follows an edit once it is in the document: change marks, line-number width.
  void FinishEdits();
  // Replaces the document with the lines of `text`, each followed by LF.
  void ReplaceAllText(const std::string& text);
  void UpdateLineNumberWidth(bool force);
  void RunBoundKey(const BoundKey& bound);
  // After a key or input-method event: trims a line the caret left, notes the line typed on.
  void AfterUserInput(bool changedText);

  QsciLexerCPP* lexer_ = nullptr;
  std::unique_ptr<ChangeMarks> changeMarks_;
  std::unique_ptr<TrailingSpaceTrimmer> trimmer_;
  std::unique_ptr<CompletionController> completion_;
  std::unique_ptr<UndoGrouping> undoGrouping_;
  int fontSize_ = 12;
  int lineNumberPoints_ = 8;
  EditorColours colours_;
  int lineNumberDigits_ = 0;
  long changeCount_ = 0;
  bool wordMarksShown_ = false;
  bool autoClose_ = false;
  bool finishQueued_ = false;
  // An empty document stands for one empty line rather than none.
  bool oneEmptyLine_ = false;
};
