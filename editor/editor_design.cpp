// The editor's fixed design: options, indentation, brackets, gutter, folding, key map.
#include "editor/editor_design.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include "editor/editor_ids.h"
#include "editor/folding.h"
#include "editor/gutter.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"

namespace {

constexpr int kTabWidth = 8;

void ClearKeyMap(QsciScintilla& editor) {
  // Both the command set (which decides what the widget claims before window
  // shortcuts) and Scintilla's own table must be empty.
  for (QsciCommand* command : editor.standardCommands()->commands()) {
    command->setKey(0);
    command->setAlternateKey(0);
  }
  Sci(editor, Sb::SCI_CLEARALLCMDKEYS);
}

}  // namespace

void ApplyDesignSettings(QsciScintilla& editor, QsciLexerCPP* lexer) {
  editor.setUtf8(true);
  Sci(editor, Sb::SCI_SETEOLMODE, Sb::SC_EOL_LF);
  Sci(editor, Sb::SCI_SETPASTECONVERTENDINGS, 1);
  editor.setLexer(lexer);
  editor.setWrapMode(QsciScintilla::WrapNone);
  editor.setEdgeMode(QsciScintilla::EdgeNone);
  editor.setCaretLineVisible(false);
  editor.setAutoCompletionSource(QsciScintilla::AcsNone);
  editor.setCallTipsStyle(QsciScintilla::CallTipsNone);
  editor.setAutoIndent(true);
  editor.setIndentationsUseTabs(false);
  editor.setTabWidth(kTabWidth);
  editor.setIndentationWidth(2);
  editor.setTabIndents(false);
  editor.setBackspaceUnindents(false);
  editor.setIndentationGuides(false);
  Sci(editor, Sb::SCI_SETVIRTUALSPACEOPTIONS,
      Sb::SCVS_USERACCESSIBLE | Sb::SCVS_RECTANGULARSELECTION);
  Sci(editor, Sb::SCI_SETMULTIPLESELECTION, 0);
  Sci(editor, Sb::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
  // Grouped undo: typing runs coalesce into one step (Scintilla's default).
  Sci(editor, Sb::SCI_SETUNDOCOLLECTION, 1);

  // Bracket pairs: both brackets bold, in the text's colours (editor_colours.h).
  editor.setBraceMatching(QsciScintilla::SloppyBraceMatch);
  Sci(editor, Sb::SCI_STYLESETBOLD, Sb::STYLE_BRACELIGHT, 1);
  Sci(editor, Sb::SCI_STYLESETBOLD, Sb::STYLE_BRACEBAD, 0);
  const QByteArray family = EditorFontFamily().toUtf8();
  for (int style :
       {int(Sb::STYLE_BRACELIGHT), int(Sb::STYLE_BRACEBAD), int(Sb::STYLE_FOLDDISPLAYTEXT)}) {
    SciText(editor, Sb::SCI_STYLESETFONT, style, family.constData());
  }

  SetUpGutter(editor);
  SetUpFolding(editor);

  Sci(editor, Sb::SCI_INDICSETSTYLE, editor_ids::kWordMarkIndicator, Sb::INDIC_ROUNDBOX);
  Sci(editor, Sb::SCI_INDICSETUNDER, editor_ids::kWordMarkIndicator, 1);

  ClearKeyMap(editor);
  SetAllStyleSizes(editor, kEditorFontPoints);
}

void SetAllStyleSizes(QsciScintilla& editor, int points) {
  for (int style = 0; style <= Sb::STYLE_MAX; ++style) {
    // The gutter's line numbers keep their own size.
    if (style != Sb::STYLE_LINENUMBER) Sci(editor, Sb::SCI_STYLESETSIZE, style, points);
  }
}
