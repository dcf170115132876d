// Removes the trailing blanks of the line the user typed on once the caret leaves it.
#pragma once

class QsciScintillaBase;

// The noted line is a Scintilla marker, so it follows the line through edits above it.
class TrailingSpaceTrimmer {
 public:
  explicit TrailingSpaceTrimmer(QsciScintillaBase& editor) : editor_(editor) {}

  // The user typed on the caret's line.
  void NoteTypedOnCaretLine();
  // Trims the noted line when the caret is on another line now.
  void TrimIfLeft();
  // Before a deletion: a line joined to its neighbour is forgotten.
  void OnBeforeDelete(long position, long length);
  void Forget();

 private:
  long NotedLine() const;

  QsciScintillaBase& editor_;
  int handle_ = -1;
};
