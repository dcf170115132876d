// Change marks in the gutter: lines changed since the last save, and lines changed and saved.
#include "editor/change_marks.h"

#include <algorithm>

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

using editor_ids::kModifiedMarker;
using editor_ids::kSavedMarker;

namespace {

constexpr long kOurs = (1L << kModifiedMarker) | (1L << kSavedMarker);

// Scintilla hands the marks of deleted lines to the line that stays, so a line
// may hold a mark thousands of times, and one MARKERDELETE takes away only one
// of them, looking at all of them. So a line with no marks but ours loses them
// all at once; otherwise MARKERGET is asked after batches of deletions that
// double in size (deleting a mark that is no longer there does nothing).
void RemoveMarks(QsciScintillaBase& editor, long line) {
  long present = Sci(editor, Sb::SCI_MARKERGET, line);
  if ((present & ~kOurs) == 0) {
    if (present != 0) Sci(editor, Sb::SCI_MARKERDELETE, line, -1);
    return;
  }
  for (long batch = 1; present & kOurs; batch = std::min(batch * 2, 1L << 16)) {
    for (long i = 0; i < batch; ++i) {
      if (present & (1L << kModifiedMarker))
        Sci(editor, Sb::SCI_MARKERDELETE, line, kModifiedMarker);
      if (present & (1L << kSavedMarker)) Sci(editor, Sb::SCI_MARKERDELETE, line, kSavedMarker);
    }
    present = Sci(editor, Sb::SCI_MARKERGET, line);
  }
}

// Leaves `marker`, one of ours, on the line once, and not the other.
void MarkOnly(QsciScintillaBase& editor, long line, int marker) {
  RemoveMarks(editor, line);
  Sci(editor, Sb::SCI_MARKERADD, line, marker);
}

}  // namespace

void ChangeMarks::MarkLines(long first, long last) {
  for (long line = first; line <= last; ++line) {
    const long present = Sci(editor_, Sb::SCI_MARKERGET, line);
    if (present & kOurs) {
      MarkOnly(editor_, line, kModifiedMarker);
    } else {
      Sci(editor_, Sb::SCI_MARKERADD, line, kModifiedMarker);
    }
  }
}

void ChangeMarks::MarkLineRanges(const std::vector<std::pair<long, long>>& ranges) {
  Flush();
  // Most lines of a large replacement are new and carry no mark yet: they take
  // one call each. The lines with a mark are found ahead in one pass.
  long marked = -2;  // the next line from here on with a mark of ours; -1 none, -2 not looked for
  for (const auto& [first, last] : ranges) {
    for (long line = first; line <= last; ++line) {
      if (marked != -1 && marked < line) marked = Sci(editor_, Sb::SCI_MARKERNEXT, line, kOurs);
      if (line == marked) {
        MarkOnly(editor_, line, kModifiedMarker);
        marked = -2;
      } else {
        Sci(editor_, Sb::SCI_MARKERADD, line, kModifiedMarker);
      }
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
    MarkOnly(editor_, line, kSavedMarker);
  }
}

void ChangeMarks::Clear() {
  pendingPosition_ = -1;
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kModifiedMarker);
  Sci(editor_, Sb::SCI_MARKERDELETEALL, kSavedMarker);
}
