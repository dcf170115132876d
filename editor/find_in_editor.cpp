// Find and replace over the editor's text: selecting matches, counting and highlighting them,
// replacing.
#include "editor/find_in_editor.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_component.h"
#include "editor/editor_ids.h"
#include "editor/range_edits.h"
#include "editor/sci_call.h"

namespace {

// Searches the editor's text as UTF-16 and acts on it through Scintilla's byte positions. Text()
// keeps a converted copy that is refreshed lazily after a change; finder calls and position
// conversions both go through it, so a span is good only until the next edit. Finding, counting
// and single replacement take the editor's selection as the current match instead of storing one.
// The finder last highlighted is kept, so that scrolling in a large text can redraw the marks near
// the window. Replace-all first collects its edits without touching the document, then applies
// them.
constexpr int kMaxHighlights = 100'000;
constexpr long kHighlightMarginLines = 50;
// Matches found, or replaced, between two progress reports of a long replace-all.
constexpr qsizetype kProgressStep = 20'000;

bool LineOnScreen(const QsciScintillaBase& editor, long line) {
  const long first = Sci(editor, Sb::SCI_GETFIRSTVISIBLELINE);
  // Folded lines take no row on screen, so the document line is turned into a display row before
  // it is compared with the window.
  const long shown = Sci(editor, Sb::SCI_VISIBLEFROMDOCLINE, line);
  return shown >= first && shown < first + Sci(editor, Sb::SCI_LINESONSCREEN);
}

}  // namespace

void CentreLine(QsciScintillaBase& editor, long line) {
  Sci(editor, Sb::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  // Read only after the unfolding above, which can move the line to another display row. With 40
  // rows on screen, row 100 puts row 80 at the top, and row 5 gives -15, raised to 0.
  const long shown = Sci(editor, Sb::SCI_VISIBLEFROMDOCLINE, line);
  const long half = Sci(editor, Sb::SCI_LINESONSCREEN) / 2;
  Sci(editor, Sb::SCI_SETFIRSTVISIBLELINE, std::max(0L, shown - half));
}

EditorSearch::EditorSearch(EditorComponent& editor) : editor_(editor) {
  // The editor sends only before-change notices, so the flag goes up while the old text is still
  // in place. Should Text() run between notice and change, its length comparison still catches an
  // edit that alters the byte count.
  connect(&editor_, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int, const char*, int, int, int, int, int, int, int) { stale_ = true; });
  connect(&editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // The byte length decides here: scrolling must not take the text afresh after each edit.
    if ((updated & Sb::SC_UPDATE_V_SCROLL) && highlighted_ &&
        Sci(editor_, Sb::SCI_GETLENGTH) > kHighlightAllLimit) {
      HighlightVisible();
    }
  });
  const int indicator = editor_ids::kFindMatchIndicator;
  // Its colour comes with the editor's theme (editor_colours.h).
  Sci(editor_, Sb::SCI_INDICSETSTYLE, indicator, Sb::INDIC_ROUNDBOX);
  Sci(editor_, Sb::SCI_INDICSETUNDER, indicator, 1);
}

const Utf16Text& EditorSearch::Text() {
  const long length = Sci(editor_, Sb::SCI_GETLENGTH);
  if (stale_ || length != cachedLength_) {
    // Scintilla hands out a pointer into its own buffer, which the next change can invalidate, so
    // it is fetched afresh for each conversion and not stored.
    const char* bytes =
        length > 0
            ? static_cast<const char*>(editor_.SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER))
            : "";
    text_.Assign(std::string_view(bytes, static_cast<std::size_t>(length)));
    cachedLength_ = length;
    stale_ = false;
  }
  return text_;
}

std::optional<TextSpan> EditorSearch::SelectionSpan() {
  const Utf16Text& text = Text();
  const qsizetype start =
      text.ToUtf16(static_cast<std::size_t>(Sci(editor_, Sb::SCI_GETSELECTIONSTART)));
  const qsizetype end =
      text.ToUtf16(static_cast<std::size_t>(Sci(editor_, Sb::SCI_GETSELECTIONEND)));
  // A value is always returned, which is why callers dereference it unchecked; with nothing
  // selected it is a zero-length span at the caret.
  return TextSpan{start, end - start};
}

void EditorSearch::Select(const TextSpan& span) {
  const Utf16Text& text = Text();
  const long start = static_cast<long>(text.ToByte(span.start));
  const long end = static_cast<long>(text.ToByte(span.end()));
  const long line = Sci(editor_, Sb::SCI_LINEFROMPOSITION, start);
  Sci(editor_, Sb::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  // Must be asked after unfolding and before SCI_SETSEL, which scrolls the caret into view itself.
  // A match already in the window then leaves the view where it is.
  const bool wasShown = LineOnScreen(editor_, line);
  Sci(editor_, Sb::SCI_SETSEL, start, end);
  if (!wasShown) CentreLine(editor_, line);
}

bool EditorSearch::Find(const TextFinder& finder, Step step) {
  if (!finder.CanSearch()) return false;
  const QString& text = Text().Text();
  const TextSpan selection = *SelectionSpan();
  std::optional<TextSpan> found;
  switch (step) {
    case Step::Here:
      found = finder.Next(text, selection.start);
      if (!found) found = finder.Next(text, 0);
      break;
    case Step::Next:
      found = finder.Next(text, selection.end());
      // Only an empty match at a bare caret can equal the selection here. With `^` and the caret
      // at 4 on a line start, {4,0} would be found for ever, so the search goes on from 5.
      if (found && *found == selection) found = finder.Next(text, selection.end() + 1);
      if (!found) found = finder.Next(text, 0);
      break;
    case Step::Previous:
      found = finder.Previous(text, selection.start);
      // One past the end, because Previous wants a start strictly before its limit and an empty
      // match may start at text.size().
      if (!found) found = finder.Previous(text, text.size() + 1);
      break;
  }
  if (!found) return false;
  Select(*found);
  return true;
}

EditorSearch::Count EditorSearch::CountMatches(const TextFinder& finder) {
  Count count;
  if (!finder.CanSearch()) return count;
  const QString& text = Text().Text();
  const TextSpan selection = *SelectionSpan();
  finder.ForEach(text, 0, [&](const TextSpan& span) {
    ++count.total;
    // Counting walks non-overlapping matches from the start, so a selected match outside that
    // series leaves current at 0: for "aa" in "aaa", total is 1 and a selection at 1 is not
    // counted.
    if (span == selection) count.current = count.total;
    return true;
  });
  return count;
}

void EditorSearch::ClearHighlight() {
  // Also stops the scroll handler from drawing the marks again.
  highlighted_.reset();
  Sci(editor_, Sb::SCI_SETINDICATORCURRENT, editor_ids::kFindMatchIndicator);
  Sci(editor_, Sb::SCI_INDICATORCLEARRANGE, 0, Sci(editor_, Sb::SCI_GETLENGTH));
}

void EditorSearch::Highlight(const TextFinder& finder) {
  ClearHighlight();
  if (!finder.CanSearch()) return;
  // Kept for short texts too: if edits push the text over the limit, the scroll handler takes over
  // with this finder.
  highlighted_ = finder;
  if (Sci(editor_, Sb::SCI_GETLENGTH) > kHighlightAllLimit) {
    HighlightVisible();
  } else {
    HighlightRange(finder, 0, Text().Text().size());
  }
}

// Needs highlighted_ to be set; both callers see to that.
void EditorSearch::HighlightVisible() {
  Sci(editor_, Sb::SCI_SETINDICATORCURRENT, editor_ids::kFindMatchIndicator);
  Sci(editor_, Sb::SCI_INDICATORCLEARRANGE, 0, Sci(editor_, Sb::SCI_GETLENGTH));
  const long firstShown = Sci(editor_, Sb::SCI_GETFIRSTVISIBLELINE);
  const long first = Sci(editor_, Sb::SCI_DOCLINEFROMVISIBLE, firstShown);
  const long last =
      Sci(editor_, Sb::SCI_DOCLINEFROMVISIBLE, firstShown + Sci(editor_, Sb::SCI_LINESONSCREEN));
  // The clamp to 0 matters because Scintilla reads a negative line as the line of the selection's
  // start.
  const long from =
      Sci(editor_, Sb::SCI_POSITIONFROMLINE, std::max(0L, first - kHighlightMarginLines));
  long to = Sci(editor_, Sb::SCI_POSITIONFROMLINE, last + kHighlightMarginLines);
  // Scintilla answers -1 for a line past the end, as when the margin below the window runs beyond
  // the last line.
  if (to < 0) to = Sci(editor_, Sb::SCI_GETLENGTH);
  const Utf16Text& text = Text();
  HighlightRange(*highlighted_, text.ToUtf16(static_cast<std::size_t>(from)),
                 text.ToUtf16(static_cast<std::size_t>(to)));
}

void EditorSearch::HighlightRange(const TextFinder& finder, qsizetype from, qsizetype to) {
  Sci(editor_, Sb::SCI_SETINDICATORCURRENT, editor_ids::kFindMatchIndicator);
  const Utf16Text& text = Text();
  int filled = 0;
  finder.ForEach(text.Text(), from, [&](const TextSpan& span) {
    // Matches come in ascending order, so the first one past the range ends the walk. Empty
    // matches draw nothing and do not count towards the cap.
    if (span.start > to || filled >= kMaxHighlights) return false;
    if (span.length > 0) {
      const long start = static_cast<long>(text.ToByte(span.start));
      // Indicators are measured in bytes, so the length is the difference of two converted
      // positions: "é" is one UTF-16 unit but two bytes.
      Sci(editor_, Sb::SCI_INDICATORFILLRANGE, start,
          static_cast<long>(text.ToByte(span.end())) - start);
      ++filled;
    }
    return true;
  });
}

bool EditorSearch::ReplaceCurrent(const TextFinder& finder, const QString& with) {
  if (!finder.CanSearch()) return false;
  const TextSpan selection = *SelectionSpan();
  const QString& text = Text().Text();
  const std::optional<TextSpan> match = finder.Next(text, selection.start);
  // The selection must be exactly the match found at its start. Otherwise this call only selects a
  // match, and the next call can replace it.
  if (!match || *match != selection) {
    Find(finder, Step::Here);
    return false;
  }
  // Worked out before the edit, while the cached text and the selection's offsets still describe
  // the document.
  const QByteArray replacement = finder.Replacement(text, selection, with).toUtf8();
  const long start = static_cast<long>(Text().ToByte(selection.start));
  Sci(editor_, Sb::SCI_SETTARGETRANGE, start, static_cast<long>(Text().ToByte(selection.end())));
  SciText(editor_, Sb::SCI_REPLACETARGET, replacement.size(), replacement.constData());
  // Puts the caret behind the inserted bytes so that the search resumes after them; replacing "a"
  // with "aa" at byte 10 continues from 12 and does not match its own output.
  Sci(editor_, Sb::SCI_SETEMPTYSELECTION, start + replacement.size());
  Find(finder, Step::Next);
  return true;
}

qsizetype EditorSearch::ReplaceAll(const TextFinder& finder, const QString& with) {
  // Without a progress callback nothing can cancel, so the result always holds a value.
  return ReplaceAll(finder, with, nullptr).value_or(0);
}

std::optional<qsizetype> EditorSearch::ReplaceAll(const TextFinder& finder, const QString& with,
                                                  const Progress& progress) {
  if (!finder.CanSearch()) return 0;
  const Utf16Text& text = Text();
  const qsizetype length = std::max<qsizetype>(text.Text().size(), 1);
  RangeEdits edits;
  const QByteArray fixed = with.toUtf8();
  const bool expands = finder.Options().regex;
  Utf16Text::Cursor cursor;
  qsizetype found = 0;
  bool cancelled = false;
  // Finding is the first half of the work, replacing the second.
  finder.ForEachReplacement(
      text.Text(), 0, with, [&](const TextSpan& span, const QString& replacement) {
        // The first report comes at match 120,000, the first multiple of the step above the
        // threshold. A match at 600,000 in a text of 1,000,000 units reports 30.
        if (++found > kProgressMatches && found % kProgressStep == 0 && progress &&
            !progress(static_cast<int>(span.start * 50 / length))) {
          cancelled = true;
          return false;
        }
        const QByteArray bytes = expands ? replacement.toUtf8() : fixed;
        const auto start = static_cast<long>(text.ToByte(span.start, cursor));
        edits.Add(start, static_cast<long>(text.ToByte(span.end(), cursor)),
                  std::string_view(bytes.constData(), bytes.size()));
        return true;
      });
  // No edit has been applied yet, so there is nothing to undo.
  if (cancelled) return std::nullopt;
  if (edits.Empty()) return 0;
  const auto count = static_cast<qsizetype>(edits.Edits().size());
  const long caret = Sci(editor_, Sb::SCI_GETCURRENTPOS);
  const long caretLine = Sci(editor_, Sb::SCI_LINEFROMPOSITION, caret);
  const long caretColumn = Sci(editor_, Sb::SCI_GETCOLUMN, caret);
  if (count <= kProgressMatches || !progress) {
    editor_.ReplaceRanges(edits);
  } else {
    // Part by part from the end, so the places of the parts before stay valid;
    // the parts make one undo step, which a cancel takes back.
    const std::vector<RangeEdits> parts = SplitEdits(edits, kProgressStep);
    editor_.beginUndoAction();
    std::size_t done = 0;
    for (auto part = parts.rbegin(); part != parts.rend() && !cancelled; ++part) {
      editor_.ReplaceRanges(*part);
      ++done;
      // With six parts the reports run 58, 66, 75, 83, 91, 100. A false answer to the last one
      // still cancels, although all parts are in place.
      cancelled = !progress(50 + static_cast<int>(done * 50 / parts.size()));
    }
    // The group has to be closed before undo(), which then takes back all the parts in one step.
    editor_.endUndoAction();
    if (cancelled) {
      editor_.undo();
      return std::nullopt;
    }
  }
  const long line = std::min(caretLine, Sci(editor_, Sb::SCI_GETLINECOUNT) - 1);
  Sci(editor_, Sb::SCI_GOTOPOS, Sci(editor_, Sb::SCI_FINDCOLUMN, line, caretColumn));
  return count;
}
