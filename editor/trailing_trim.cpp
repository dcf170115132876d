// Removes the trailing blanks of the line the user typed on once the caret leaves it.
#include "editor/trailing_trim.h"

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

using editor_ids::kTrimMarker;

long TrailingSpaceTrimmer::NotedLine() const {
  if (handle_ < 0) return -1;
  return Sci(editor_, Sb::SCI_MARKERLINEFROMHANDLE, handle_);
}

void TrailingSpaceTrimmer::NoteTypedOnCaretLine() {
  const long caretLine =
      Sci(editor_, Sb::SCI_LINEFROMPOSITION, Sci(editor_, Sb::SCI_GETCURRENTPOS));
  if (NotedLine() == caretLine) return;
  Forget();
  handle_ = static_cast<int>(Sci(editor_, Sb::SCI_MARKERADD, caretLine, kTrimMarker));
}

void TrailingSpaceTrimmer::TrimIfLeft() {
  const long line = NotedLine();
  if (line < 0) {
    handle_ = -1;
    return;
  }
  const long caretLine =
      Sci(editor_, Sb::SCI_LINEFROMPOSITION, Sci(editor_, Sb::SCI_GETCURRENTPOS));
  if (line == caretLine) return;
  Forget();
  const long start = Sci(editor_, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(editor_, Sb::SCI_GETLINEENDPOSITION, line);
  long keep = end;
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
  const bool takesBreakBefore = line > 0 && position < start && position + length >= start;
  const bool takesBreakAfter = position <= end && position + length > end;
  if (takesBreakBefore || takesBreakAfter) Forget();
}

void TrailingSpaceTrimmer::Forget() {
  if (handle_ >= 0) Sci(editor_, Sb::SCI_MARKERDELETEHANDLE, handle_);
  handle_ = -1;
}
