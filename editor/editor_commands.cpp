// Editing and navigation commands for which Scintilla has no single message.
#include "editor/editor_commands.h"

#include <Qsci/qsciscintilla.h>

#include <string>

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

namespace {

long CaretPos(const QsciScintilla& editor) { return Sci(editor, Sb::SCI_GETCURRENTPOS); }

long LineOf(const QsciScintilla& editor, long position) {
  return Sci(editor, Sb::SCI_LINEFROMPOSITION, position);
}

// Columns by which the main selection's caret stands past the end of its line; 0 when it stands on
// text.
long CaretVirtualSpace(const QsciScintilla& editor) {
  return Sci(editor, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, Sci(editor, Sb::SCI_GETMAINSELECTION));
}

// A column counts characters with tabs expanded, while a position counts bytes. Virtual space is
// not part of it, so SmartTab adds that itself.
long Column(const QsciScintilla& editor, long position) {
  return Sci(editor, Sb::SCI_GETCOLUMN, position);
}

// One byte, not a whole character. That is enough for IsBlank: in UTF-8 no byte of a longer
// character equals a space or a tab.
char CharAt(const QsciScintilla& editor, long position) {
  return static_cast<char>(Sci(editor, Sb::SCI_GETCHARAT, position));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The column where the next word after `column` starts on `line`, or -1.
long NextWordColumn(const QsciScintilla& editor, long line, long column) {
  const long end = Sci(editor, Sb::SCI_GETLINEENDPOSITION, line);
  // SCI_FINDCOLUMN stops at the line's end when the line is shorter. In "int  value" column 0
  // skips "int" and two blanks and gives 5; column 4 is already blank and gives 5 too.
  long pos = Sci(editor, Sb::SCI_FINDCOLUMN, line, column);
  if (Column(editor, pos) < column) return -1;  // the line ends before the column
  while (pos < end && !IsBlank(CharAt(editor, pos))) ++pos;
  while (pos < end && IsBlank(CharAt(editor, pos))) ++pos;
  // Reaching the end means that no word follows, whether the line stopped in a word or in trailing
  // blanks.
  return pos < end ? Column(editor, pos) : -1;
}

}  // namespace

void InsertLineBreakAfterCaret(QsciScintilla& editor) {
  const long caret = CaretPos(editor);
  // Text inserted exactly at the caret leaves the caret in front of it. The next call then drops a
  // selection without deleting what was selected.
  SciText(editor, Sb::SCI_INSERTTEXT, caret, "\n");
  Sci(editor, Sb::SCI_SETEMPTYSELECTION, caret);
}

void IndentBlock(QsciScintilla& editor, bool indent) {
  const long selStart = Sci(editor, Sb::SCI_GETSELECTIONSTART);
  const long selEnd = Sci(editor, Sb::SCI_GETSELECTIONEND);
  const long first = LineOf(editor, selStart);
  long last = LineOf(editor, selEnd);
  // A selection that ends at a line's start does not take that line.
  if (last > first && Sci(editor, Sb::SCI_POSITIONFROMLINE, last) == selEnd) --last;
  // One undo step for the whole block. Line numbers stay valid in the loop because only the blanks
  // at the lines' starts change.
  editor.beginUndoAction();
  for (long line = first; line <= last; ++line) {
    const long now = Sci(editor, Sb::SCI_GETLINEINDENTATION, line);
    // Empty lines are not indented, so they gain no trailing blanks; a line that holds only blanks
    // counts as non-empty.
    const bool empty = Sci(editor, Sb::SCI_POSITIONFROMLINE, line) ==
                       Sci(editor, Sb::SCI_GETLINEENDPOSITION, line);
    if (indent && !empty) {
      Sci(editor, Sb::SCI_SETLINEINDENTATION, line, now + kBlockIndent);
    } else if (!indent && now > 0) {
      // Stops at column 0: with kBlockIndent 2, an indentation of 5 becomes 3 and one of 1 becomes
      // 0.
      Sci(editor, Sb::SCI_SETLINEINDENTATION, line, now > kBlockIndent ? now - kBlockIndent : 0);
    }
  }
  editor.endUndoAction();
}

void SmartTab(QsciScintilla& editor) {
  const long anchor = Sci(editor, Sb::SCI_GETANCHOR);
  const long caret = CaretPos(editor);
  // A selection or several carets get Scintilla's own Tab, which handles them.
  if (anchor != caret || Sci(editor, Sb::SCI_GETSELECTIONS) > 1) {
    Sci(editor, Sb::SCI_TAB);
    return;
  }
  const long line = LineOf(editor, caret);
  const long column = Column(editor, caret) + CaretVirtualSpace(editor);
  long target = -1;
  for (long above = line - 1; above >= 0; --above) {
    if (Sci(editor, Sb::SCI_POSITIONFROMLINE, above) ==
        Sci(editor, Sb::SCI_GETLINEENDPOSITION, above)) {
      continue;
    }
    // The search ends at the first non-empty line, even when it has no word past the column; lines
    // further up are not tried.
    target = NextWordColumn(editor, above, column);
    break;
  }
  // Covers -1 too, and ensures that the count of spaces below is positive.
  if (target <= column) {
    Sci(editor, Sb::SCI_TAB);
    return;
  }
  // Spaces from the caret's real position, so that virtual space is filled too.
  const std::string spaces(static_cast<std::size_t>(target - Column(editor, caret)), ' ');
  // Example: the text ends at column 4, the caret stands 3 columns past it (column 7) and the
  // target is 10, so 6 spaces go in.
  SciText(editor, Sb::SCI_INSERTTEXT, caret, spaces.c_str());
  // Insertion at the caret does not move it, so it is sent past the spaces, which are one byte
  // each.
  Sci(editor, Sb::SCI_GOTOPOS, caret + static_cast<long>(spaces.size()));
  Sci(editor, Sb::SCI_CHOOSECARETX);
}

void MoveToPageEdge(QsciScintilla& editor, bool bottom, bool extend) {
  const long firstVisible = Sci(editor, Sb::SCI_GETFIRSTVISIBLELINE);
  long visible = firstVisible;
  if (bottom) {
    // The last line on screen: first visible 10 with 30 on screen gives 39. These are display
    // lines, which folding and wrapping set apart from document lines.
    const long onScreen = Sci(editor, Sb::SCI_LINESONSCREEN);
    visible = firstVisible + (onScreen > 0 ? onScreen - 1 : 0);
  }
  long line = Sci(editor, Sb::SCI_DOCLINEFROMVISIBLE, visible);
  const long lastLine = Sci(editor, Sb::SCI_GETLINECOUNT) - 1;
  if (line > lastLine) line = lastLine;
  const long column = Column(editor, CaretPos(editor));
  // On a shorter line this gives the line's end.
  const long target = Sci(editor, Sb::SCI_FINDCOLUMN, line, column);
  if (extend) {
    // Moves the caret alone; the anchor stays, so the selection grows or shrinks.
    Sci(editor, Sb::SCI_SETCURRENTPOS, target);
  } else {
    Sci(editor, Sb::SCI_SETEMPTYSELECTION, target);
  }
  Sci(editor, Sb::SCI_CHOOSECARETX);
  Sci(editor, Sb::SCI_SCROLLCARET);
}

void ExtendColumnSelection(QsciScintilla& editor, const std::function<void()>& move) {
  // Both ends are saved first, since the plain move below needs an empty selection and destroys
  // the old one.
  long anchor = 0, anchorVirtual = 0, caret = 0, caretVirtual = 0;
  if (Sci(editor, Sb::SCI_SELECTIONISRECTANGLE)) {
    anchor = Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONANCHOR);
    anchorVirtual = Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE);
    caret = Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONCARET);
    caretVirtual = Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE);
  } else {
    const long main = Sci(editor, Sb::SCI_GETMAINSELECTION);
    anchor = Sci(editor, Sb::SCI_GETSELECTIONNANCHOR, main);
    anchorVirtual = Sci(editor, Sb::SCI_GETSELECTIONNANCHORVIRTUALSPACE, main);
    caret = Sci(editor, Sb::SCI_GETSELECTIONNCARET, main);
    caretVirtual = CaretVirtualSpace(editor);
  }
  Sci(editor, Sb::SCI_SETEMPTYSELECTION, caret);
  // Collapsing left a single selection, number 0. Both its ends get the same virtual space so that
  // it stays empty while `move` starts from the true column.
  Sci(editor, Sb::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, caretVirtual);
  Sci(editor, Sb::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, caretVirtual);
  move();
  const long target = CaretPos(editor);
  const long targetVirtual = CaretVirtualSpace(editor);
  // Each position goes before its virtual space, because setting a position resets the virtual
  // space to 0.
  Sci(editor, Sb::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
  Sci(editor, Sb::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, anchorVirtual);
  Sci(editor, Sb::SCI_SETRECTANGULARSELECTIONCARET, target);
  Sci(editor, Sb::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, targetVirtual);
  Sci(editor, Sb::SCI_SCROLLCARET);
}

void ToggleBookmark(QsciScintilla& editor, int n) {
  const int marker = editor_ids::kFirstBookmarkMarker + n;
  const long line = LineOf(editor, CaretPos(editor));
  // SCI_MARKERGET returns one bit per marker on the line. Read it before the deletion below, which
  // clears this marker in the whole document and so keeps a bookmark on one line at most.
  const bool here = (Sci(editor, Sb::SCI_MARKERGET, line) & (1L << marker)) != 0;
  Sci(editor, Sb::SCI_MARKERDELETEALL, marker);
  if (!here) Sci(editor, Sb::SCI_MARKERADD, line, marker);
}

void GoToBookmark(QsciScintilla& editor, int n) {
  const int marker = editor_ids::kFirstBookmarkMarker + n;
  const long line = Sci(editor, Sb::SCI_MARKERNEXT, 0, 1L << marker);
  if (line < 0) return;
  // Unfolds the line first, so that the caret does not land in hidden text.
  Sci(editor, Sb::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  Sci(editor, Sb::SCI_GOTOLINE, line);
}

void GoToMatchingBracket(QsciScintilla& editor) {
  // Brackets pair up only in the same style, so the text must be styled.
  Sci(editor, Sb::SCI_COLOURISE, 0, -1);
  const long caret = CaretPos(editor);
  long match = Sci(editor, Sb::SCI_BRACEMATCH, caret, 0);
  if (match < 0 && caret > 0) match = Sci(editor, Sb::SCI_BRACEMATCH, caret - 1, 0);
  if (match < 0) return;
  Sci(editor, Sb::SCI_GOTOPOS, match);
  Sci(editor, Sb::SCI_CHOOSECARETX);
}

void SetSelectionMode(QsciScintilla& editor, int mode) {
  Sci(editor, Sb::SCI_SETSELECTIONMODE, mode);
  // Back to normal selection also ends "caret movement extends the selection".
  if (mode == Sb::SC_SEL_STREAM) Sci(editor, Sb::SCI_CANCEL);
}

bool MarkWordOccurrences(QsciScintilla& editor) {
  const long caret = CaretPos(editor);
  // The 1 restricts the scan to word characters: away from a word both calls return the caret
  // itself, and the function leaves without touching earlier marks.
  const long start = Sci(editor, Sb::SCI_WORDSTARTPOSITION, caret, 1);
  const long end = Sci(editor, Sb::SCI_WORDENDPOSITION, caret, 1);
  if (end <= start) return false;
  std::string word(static_cast<std::size_t>(end - start), '\0');
  editor.SendScintilla(Sb::SCI_GETTEXTRANGE, start, end, word.data());
  ClearWordMarks(editor);
  Sci(editor, Sb::SCI_SETINDICATORCURRENT, editor_ids::kWordMarkIndicator);
  Sci(editor, Sb::SCI_SETSEARCHFLAGS, Sb::SCFIND_WHOLEWORD | Sb::SCFIND_MATCHCASE);
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  long from = 0;
  while (from < length) {
    // A successful search shrinks the target to the match, so both ends are set again for each
    // round.
    Sci(editor, Sb::SCI_SETTARGETSTART, from);
    Sci(editor, Sb::SCI_SETTARGETEND, length);
    const long found =
        SciText(editor, Sb::SCI_SEARCHINTARGET, static_cast<long>(word.size()), word.c_str());
    if (found < 0) break;
    const long foundEnd = Sci(editor, Sb::SCI_GETTARGETEND);
    Sci(editor, Sb::SCI_INDICATORFILLRANGE, found, foundEnd - found);
    // Goes on after the match; the + 1 keeps the loop moving should a match be empty.
    from = foundEnd > found ? foundEnd : found + 1;
  }
  return true;
}

void ClearWordMarks(QsciScintilla& editor) {
  // The clearing message acts on the current indicator, so this must come first.
  Sci(editor, Sb::SCI_SETINDICATORCURRENT, editor_ids::kWordMarkIndicator);
  Sci(editor, Sb::SCI_INDICATORCLEARRANGE, 0, Sci(editor, Sb::SCI_GETLENGTH));
}
