// Removes the trailing blanks of the line the user typed on once the caret leaves it.
#include "editor/trailing_trim.h"

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

using editor_ids::kTrimMarker;

// Marks the line being typed on and deletes the spaces and tabs at its end once the caret is on
// another line. The other methods reach the noted line through NotedLine, which tests the
// remembered line first and searches back, then forward, when the marker is not there. If no
// marker is left, line_ becomes -1 and nothing is noted.
long TrailingSpaceTrimmer::NotedLine() {
  if (line_ < 0) return -1;
  const long mask = 1L << kTrimMarker;
  if (Sci(editor_, Sb::SCI_MARKERGET, line_) & mask) return line_;
  // Lines were inserted or deleted above it: the marker is the only one of its kind.
  long found = Sci(editor_, Sb::SCI_MARKERPREVIOUS, line_, mask);
  if (found < 0) found = Sci(editor_, Sb::SCI_MARKERNEXT, line_, mask);
  line_ = found;
  return line_;
}

void TrailingSpaceTrimmer::NoteTypedOnCaretLine() {
  const long caretLine =
      Sci(editor_, Sb::SCI_LINEFROMPOSITION, Sci(editor_, Sb::SCI_GETCURRENTPOS));
  if (NotedLine() == caretLine) return;
  Forget();
  Sci(editor_, Sb::SCI_MARKERADD, caretLine, kTrimMarker);
  line_ = caretLine;
}

void TrailingSpaceTrimmer::TrimIfLeft() {
  const long line = NotedLine();
  if (line < 0) return;
  const long caretLine =
      Sci(editor_, Sb::SCI_LINEFROMPOSITION, Sci(editor_, Sb::SCI_GETCURRENTPOS));
  if (line == caretLine) return;
  Forget();
  const long start = Sci(editor_, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(editor_, Sb::SCI_GETLINEENDPOSITION, line);
  long keep = end;
  // A line of blanks only is emptied down to its start. With "ab" and two blanks from position 10,
  // keep goes from 14 to 12 and two bytes are deleted.
  while (keep > start) {
    const char c = static_cast<char>(Sci(editor_, Sb::SCI_GETCHARAT, keep - 1));
    if (c != ' ' && c != '\t') break;
    --keep;
  }
  if (keep < end) Sci(editor_, Sb::SCI_DELETERANGE, keep, end - keep);
}

void TrailingSpaceTrimmer::OnBeforeDelete(long position, long length) {
  const long line = NotedLine();
  if (line < 0) return;
  const long start = Sci(editor_, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(editor_, Sb::SCI_GETLINEENDPOSITION, line);
  // For a line starting at 20, deleting one byte at 19 joins it to the line above; a deletion
  // within the line keeps the note.
  const bool takesBreakBefore = line > 0 && position < start && position + length >= start;
  const bool takesBreakAfter = position <= end && position + length > end;
  if (takesBreakBefore || takesBreakAfter) Forget();
}

void TrailingSpaceTrimmer::Forget() {
  const long line = NotedLine();
  if (line >= 0) Sci(editor_, Sb::SCI_MARKERDELETE, line, kTrimMarker);
  line_ = -1;
}
