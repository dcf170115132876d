// Removes the trailing blanks of the line the user typed on once the caret leaves it.
#pragma once

class QsciScintillaBase;

// The noted line is a Scintilla marker, so it follows the line through edits
// above it. The line it was last seen on is kept too: looking a marker up by its
// handle scans every line, which in a large file would cost each keystroke.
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
  long NotedLine();

  QsciScintillaBase& editor_;
  long line_ = -1;  // where the marker was last seen; -1 when no line is noted
};
