// Code folding: the fold margin and the fold commands.
#include "editor/folding.h"

#include <Qsci/qsciscintilla.h>

#include "editor/editor_ids.h"
#include "editor/sci_call.h"

namespace {

// Sets up Scintilla's fold margin and contracts or expands blocks there. The fold state lives in
// the Scintilla control and none is kept here: each command reads a line's level or state, then
// goes through Contract and Expand, or through SCI_FOLDALL to open everything. FoldCurrentBlock
// and FoldToLevel have the text styled before they read levels, because lexers set fold levels
// while styling.
const char kFoldText[] = "...";
// The rest of the 61-pixel gutter.
constexpr int kFoldMarginWidth = 10;

bool IsHeader(const QsciScintilla& editor, long line) {
  return (Sci(editor, Sb::SCI_GETFOLDLEVEL, line) & Sb::SC_FOLDLEVELHEADERFLAG) != 0;
}

bool IsExpanded(const QsciScintilla& editor, long line) {
  return Sci(editor, Sb::SCI_GETFOLDEXPANDED, line) != 0;
}

// Scintilla's message toggles, so the test keeps a block that is already contracted from springing
// open.
void Contract(QsciScintilla& editor, long line) {
  // Toggling with a text contracts the block and shows the text after its first line.
  if (IsExpanded(editor, line)) SciText(editor, Sb::SCI_TOGGLEFOLDSHOWTEXT, line, kFoldText);
}

void Expand(QsciScintilla& editor, long line) {
  if (!IsExpanded(editor, line)) Sci(editor, Sb::SCI_FOLDLINE, line, Sb::SC_FOLDACTION_EXPAND);
}

}  // namespace

void SetUpFolding(QsciScintilla& editor) {
  using editor_ids::kFoldMargin;
  // Scintilla's lexers compute no fold levels until this property is "1".
  editor.SendScintilla(Sb::SCI_SETPROPERTY, "fold", "1");
  Sci(editor, Sb::SCI_SETMARGINTYPEN, kFoldMargin, Sb::SC_MARGIN_SYMBOL);
  // Only the folding markers are drawn in this margin.
  Sci(editor, Sb::SCI_SETMARGINMASKN, kFoldMargin, static_cast<long>(Sb::SC_MASK_FOLDERS));
  Sci(editor, Sb::SCI_SETMARGINWIDTHN, kFoldMargin, kFoldMarginWidth);
  // Makes clicks in the margin arrive as notifications instead of selecting lines.
  Sci(editor, Sb::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
  const struct {
    int marker;
    int symbol;
  } kMarks[] = {
      {Sb::SC_MARKNUM_FOLDEROPEN, Sb::SC_MARK_BOXMINUS},
      {Sb::SC_MARKNUM_FOLDER, Sb::SC_MARK_BOXPLUS},
      {Sb::SC_MARKNUM_FOLDERSUB, Sb::SC_MARK_VLINE},
      {Sb::SC_MARKNUM_FOLDERTAIL, Sb::SC_MARK_LCORNER},
      {Sb::SC_MARKNUM_FOLDEREND, Sb::SC_MARK_BOXPLUSCONNECTED},
      {Sb::SC_MARKNUM_FOLDEROPENMID, Sb::SC_MARK_BOXMINUSCONNECTED},
      {Sb::SC_MARKNUM_FOLDERMIDTAIL, Sb::SC_MARK_TCORNER},
  };
  for (const auto& mark : kMarks) {
    Sci(editor, Sb::SCI_MARKERDEFINE, mark.marker, mark.symbol);
  }
  Sci(editor, Sb::SCI_FOLDDISPLAYTEXTSETSTYLE, Sb::SC_FOLDDISPLAYTEXT_BOXED);
  Sci(editor, Sb::SCI_SETFOLDFLAGS, Sb::SC_FOLDFLAG_LINEAFTER_CONTRACTED);
  // Hidden lines come back into view when an edit there needs them.
  Sci(editor, Sb::SCI_SETAUTOMATICFOLD, Sb::SC_AUTOMATICFOLD_SHOW | Sb::SC_AUTOMATICFOLD_CHANGE);
}

void ToggleFold(QsciScintilla& editor, long line) {
  if (!IsHeader(editor, line)) return;
  if (IsExpanded(editor, line)) {
    Contract(editor, line);
  } else {
    Expand(editor, line);
  }
}

void FoldCurrentBlock(QsciScintilla& editor) {
  const long caretLine = Sci(editor, Sb::SCI_LINEFROMPOSITION, Sci(editor, Sb::SCI_GETCURRENTPOS));
  // Styling up to the start of the next line gives the caret's own line a current level.
  Sci(editor, Sb::SCI_COLOURISE, 0, Sci(editor, Sb::SCI_POSITIONFROMLINE, caretLine + 1));
  const long header =
      IsHeader(editor, caretLine) ? caretLine : Sci(editor, Sb::SCI_GETFOLDPARENT, caretLine);
  // A line outside every block has parent -1.
  if (header >= 0) Contract(editor, header);
}

void FoldToLevel(QsciScintilla& editor, int level) {
  if (level <= 0) {
    Sci(editor, Sb::SCI_FOLDALL, Sb::SC_FOLDACTION_EXPAND);
    return;
  }
  Sci(editor, Sb::SCI_COLOURISE, 0, -1);
  const long lines = Sci(editor, Sb::SCI_GETLINECOUNT);
  for (long line = 0; line < lines; ++line) {
    const long foldLevel = Sci(editor, Sb::SCI_GETFOLDLEVEL, line);
    if (!(foldLevel & Sb::SC_FOLDLEVELHEADERFLAG)) continue;
    // Level numbers start at SC_FOLDLEVELBASE. For level 2, a header one above the base has depth
    // 1 and is contracted, while one at the base has depth 0 and is expanded.
    const long depth = (foldLevel & Sb::SC_FOLDLEVELNUMBERMASK) - Sb::SC_FOLDLEVELBASE;
    if (depth >= level - 1) {
      Contract(editor, line);
    } else {
      Expand(editor, line);
    }
  }
}
