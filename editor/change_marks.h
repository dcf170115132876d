// Change marks in the gutter: lines changed since the last save, and lines changed and saved.
#pragma once

class QsciScintillaBase;

// The marks are Scintilla markers, so they follow the lines through later
// edits; an edit costs only the lines it touches.
class ChangeMarks {
 public:
  explicit ChangeMarks(QsciScintillaBase& editor) : editor_(editor) {}

  // Called for every inserted or deleted text (Scintilla's modification notice).
  void OnInserted(long position, const char* text, long length, long linesAdded);
  void OnDeleted(long position, const char* text, long length, long linesAdded);
  // Modified lines become saved lines.
  void MarkSaved();
  // No marks at all (a freshly loaded file).
  void Clear();
  // While suspended, edits leave no marks.
  void Suspend(bool suspended) { suspended_ = suspended; }

 private:
  void MarkLines(long first, long last);

  QsciScintillaBase& editor_;
  bool suspended_ = false;
};
