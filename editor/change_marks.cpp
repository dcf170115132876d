// Change marks in the gutter: lines changed since the last save, and lines changed and saved.
#include "editor/change_marks.h"

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

using editor_ids::kModifiedMarker;
using editor_ids::kSavedMarker;

void ChangeMarks::MarkLines(long first, long last) {
  for (long line = first; line <= last; ++line) {
    const long present = Sci(editor_, Sb::SCI_MARKERGET, line);
    if (present & (1L << kSavedMarker)) Sci(editor_, Sb::SCI_MARKERDELETE, line, kSavedMarker);
    if (!(present & (1L << kModifiedMarker))) {
      Sci(editor_, Sb::SCI_MARKERADD, line, kModifiedMarker);
    }
  }
}

void ChangeMarks::Suspend(bool suspended) {
  Flush();
  suspended_ = suspended;
}

void ChangeMarks::BeforeInsert(long position, long length) {
  Flush();
  if (suspended_ || length <= 0) return;
  pendingPosition_ = position;
  pendingLength_ = length;
}

void ChangeMarks::Flush() {
  if (pendingPosition_ < 0) return;
  const long start = pendingPosition_;
  const long end = start + pendingLength_;
  pendingPosition_ = -1;
  if (end > Sci(editor_, Sb::SCI_GETLENGTH)) return;
  long first = Sci(editor_, Sb::SCI_LINEFROMPOSITION, start);
  long last = Sci(editor_, Sb::SCI_LINEFROMPOSITION, end);
  if (last > first) {
    // Whole lines inserted before a line, or after one, leave that line as it was.
    const bool atLineStart = Sci(editor_, Sb::SCI_POSITIONFROMLINE, first) == start;
    if (atLineStart && Sci(editor_, Sb::SCI_GETCHARAT, end - 1) == '\n') {
      --last;
    } else if (Sci(editor_, Sb::SCI_GETCHARAT, start) == '\n' &&
               Sci(editor_, Sb::SCI_GETLINEENDPOSITION, first) == start) {
      ++first;
    }
  }
  MarkLines(first, last);
}

void ChangeMarks::BeforeDelete(long position, long length) {
  Flush();
  if (suspended_ || length <= 0) return;
  const long line = Sci(editor_, Sb::SCI_LINEFROMPOSITION, position);
  // Whole lines taken away leave the line that follows as it was.
  const bool wholeLines = Sci(editor_, Sb::SCI_POSITIONFROMLINE, line) == position &&
                          Sci(editor_, Sb::SCI_GETCHARAT, position + length - 1) == '\n';
  if (!wholeLines) MarkLines(line, line);
}

void ChangeMarks::MarkSaved() {
  Flush();
  const long mask = 1L << kModifiedMarker;
  for (long line = Sci(editor_, Sb::SCI_MARKERNEXT, 0, mask); line >= 0;
       line = Sci(editor_, Sb::SCI_MARKERNEXT, line + 1, mask)) {
    Sci(editor_, Sb::SCI_MARKERDELETE, line, kModifiedMarker);
    Sci(editor_, Sb::SCI_MARKERADD, line, kSavedMarker);
  }
}

void ChangeMarks::Clear() {
  pendingPosition_ = -1;
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kModifiedMarker);
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kSavedMarker);
}
