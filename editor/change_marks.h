// Change marks in the gutter: lines changed since the last save, and lines changed and saved.
#pragma once

#include <utility>
#include <vector>

class QsciScintillaBase;

// The marks are Scintilla markers, so they follow the lines through later
// edits; an edit costs only the lines it touches. They are driven by Scintilla's
// before-change notices: a deletion is marked at once, an insertion once it is
// in the document (Flush, which the next notice also does).
class ChangeMarks {
 public:
  explicit ChangeMarks(QsciScintillaBase& editor) : editor_(editor) {}

  void BeforeInsert(long position, long length);
  void BeforeDelete(long position, long length);
  // Marks the lines of the insertion noted last.
  void Flush();
  // Modified lines become saved lines.
  void MarkSaved();
  // No marks at all (a freshly loaded file).
  void Clear();
  // While suspended, edits leave no marks.
  void Suspend(bool suspended);
  // Marks the lines of the (first, last) ranges, ascending, as changed since the last save.
  void MarkLineRanges(const std::vector<std::pair<long, long>>& ranges);

 private:
  void MarkLines(long first, long last);

  QsciScintillaBase& editor_;
  bool suspended_ = false;
  long pendingPosition_ = -1;
  long pendingLength_ = 0;
};
