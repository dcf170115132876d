// Change marks in the gutter: lines changed since the last save, and lines changed and saved.
#include "editor/change_marks.h"

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

using editor_ids::kModifiedMarker;
using editor_ids::kSavedMarker;

void ChangeMarks::MarkLines(long first, long last) {
  for (long line = first; line <= last; ++line) {
    const long present = Sci(editor_, Sb::SCI_MARKERGET, line);
    if (present & (1L << kSavedMarker)) {
      Sci(editor_, Sb::SCI_MARKERDELETE, line, kSavedMarker);
    }
    if (!(present & (1L << kModifiedMarker))) {
      Sci(editor_, Sb::SCI_MARKERADD, line, kModifiedMarker);
    }
  }
}

void ChangeMarks::OnInserted(long position, const char* text, long length, long linesAdded) {
  if (suspended_ || length <= 0) return;
  long first = Sci(editor_, Sb::SCI_LINEFROMPOSITION, position);
  long last = first + linesAdded;
  if (linesAdded > 0 && text != nullptr) {
    // Whole lines inserted before a line, or after one, leave that line as it was.
    const bool atLineStart =
        Sci(editor_, Sb::SCI_POSITIONFROMLINE, first) == position;
    if (atLineStart && text[length - 1] == '\n') {
      --last;
    } else if (text[0] == '\n' &&
               Sci(editor_, Sb::SCI_GETLINEENDPOSITION, first) ==
                   position) {
      ++first;
    }
  }
  MarkLines(first, last);
}

void ChangeMarks::OnDeleted(long position, const char* text, long length, long linesAdded) {
  if (suspended_ || length <= 0) return;
  const long line = Sci(editor_, Sb::SCI_LINEFROMPOSITION, position);
  // Whole lines taken away leave the line that follows as it was.
  if (linesAdded < 0 && text != nullptr && text[length - 1] == '\n' &&
      Sci(editor_, Sb::SCI_POSITIONFROMLINE, line) == position) {
    return;
  }
  MarkLines(line, line);
}

void ChangeMarks::MarkSaved() {
  const long mask = 1L << kModifiedMarker;
  for (long line = Sci(editor_, Sb::SCI_MARKERNEXT, 0, mask); line >= 0;
       line = Sci(editor_, Sb::SCI_MARKERNEXT, line + 1, mask)) {
    Sci(editor_, Sb::SCI_MARKERDELETE, line, kModifiedMarker);
    Sci(editor_, Sb::SCI_MARKERADD, line, kSavedMarker);
  }
}

void ChangeMarks::Clear() {
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kModifiedMarker);
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kSavedMarker);
}
