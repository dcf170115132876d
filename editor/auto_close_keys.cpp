// Reads the situation at the caret from Scintilla, asks the rules, and makes the edit.
#include "editor/auto_close_keys.h"

#include <Qsci/qscilexercpp.h>

#include <QKeyEvent>

#include "editor/auto_close.h"
#include "editor/editor_ids.h"
#include "editor/sci_call.h"

namespace {

using editor_ids::kAutoCloseIndicator;

// Styles of the C++ lexer inside which brackets and quotes are plain text.
bool IsCommentStyle(int style) {
  switch (style) {
    case QsciLexerCPP::Comment:
    case QsciLexerCPP::CommentLine:
    case QsciLexerCPP::CommentDoc:
    case QsciLexerCPP::CommentLineDoc:
    case QsciLexerCPP::CommentDocKeyword:
    case QsciLexerCPP::CommentDocKeywordError:
    case QsciLexerCPP::PreProcessorComment:
    case QsciLexerCPP::PreProcessorCommentLineDoc:
      return true;
    default:
      return false;
  }
}

bool IsLiteralStyle(int style) {
  switch (style) {
    case QsciLexerCPP::DoubleQuotedString:
    case QsciLexerCPP::SingleQuotedString:
    // A literal still waiting for its closing quote has this style, so a caret in it counts as
    // inside.
    case QsciLexerCPP::UnclosedString:
    case QsciLexerCPP::VerbatimString:
    case QsciLexerCPP::RawString:
    case QsciLexerCPP::TripleQuotedVerbatimString:
    case QsciLexerCPP::HashQuotedString:
      return true;
    default:
      return false;
  }
}

// Giving 0 outside the text lets callers ask for caret - 1 at the start or caret at the end
// without a check; the rules take 0 for no character.
char CharAt(const QsciScintillaBase& editor, long pos) {
  if (pos < 0 || pos >= Sci(editor, Sb::SCI_GETLENGTH)) return 0;
  return static_cast<char>(Sci(editor, Sb::SCI_GETCHARAT, pos));
}

int StyleAt(const QsciScintillaBase& editor, long pos) {
  return static_cast<int>(Sci(editor, Sb::SCI_GETSTYLEAT, pos)) & 0x3F;  // inactive code: +64
}

// Whether the caret at `pos` stands inside a comment or a literal: the character before it
// is styled as one and does not close it.
bool InCommentOrString(QsciScintillaBase& editor, long pos) {
  if (pos <= 0) return false;
  // Scintilla styles lazily, as it paints; the styles up to the caret must be current.
  Sci(editor, Sb::SCI_COLOURISE, 0, pos);
  const int style = StyleAt(editor, pos - 1);
  const char last = CharAt(editor, pos - 1);
  if (IsCommentStyle(style)) {
    if (style == QsciLexerCPP::Comment || style == QsciLexerCPP::CommentDoc) {
      return !(last == '/' && CharAt(editor, pos - 2) == '*' && pos >= 3 &&
               StyleAt(editor, pos - 3) == style);
    }
    return true;
  }
  if (!IsLiteralStyle(style)) return false;
  if (last != '"' && last != '\'') return true;
  // A quote that begins the literal leaves the caret inside; one that ends it, outside.
  const bool opening = pos < 2 || StyleAt(editor, pos - 2) != style;
  // In x = "ab" the first quote follows a blank of another style, so a caret after it is inside;
  // the last follows b in the same style, so a caret after it is outside.
  return opening || CharAt(editor, pos - 2) == '\\';
}

// The mark sits on the closer itself and Scintilla moves it along with the text, so the closer is
// still known after typing between the pair.
bool InsertedCloserAt(const QsciScintillaBase& editor, long pos) {
  return pos < Sci(editor, Sb::SCI_GETLENGTH) &&
         Sci(editor, Sb::SCI_INDICATORVALUEAT, kAutoCloseIndicator, pos) != 0;
}

void MarkInserted(QsciScintillaBase& editor, long pos) {
  // SCI_INDICATORFILLRANGE works on the current indicator, so this has to come first.
  Sci(editor, Sb::SCI_SETINDICATORCURRENT, kAutoCloseIndicator);
  Sci(editor, Sb::SCI_INDICATORFILLRANGE, pos, 1);
}

void Insert(QsciScintillaBase& editor, long pos, char c) {
  const char text[2] = {c, 0};
  SciText(editor, Sb::SCI_INSERTTEXT, pos, text);
}

}  // namespace

void SetUpAutoClose(QsciScintillaBase& editor) {
  Sci(editor, Sb::SCI_INDICSETSTYLE, kAutoCloseIndicator, Sb::INDIC_HIDDEN);
}

bool ApplyAutoClose(QsciScintillaBase& editor, const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier);
  autoclose::Situation at;
  if (key.key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
    at.typed = 0;
  } else if (key.text().size() == 1 && (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    const QChar c = key.text().at(0);
    // Has to come before the cast, which keeps one byte: U+0128 would turn into 0x28, an opening
    // bracket.
    if (c.unicode() > 127) return false;
    at.typed = static_cast<char>(c.unicode());
    // CloserOf knows the openers and both quotes, which leaves the closing brackets to name. Other
    // characters leave here, before any styling is asked for.
    if (autoclose::CloserOf(at.typed) == 0 && at.typed != ')' && at.typed != ']' &&
        at.typed != '}') {
      return false;
    }
  } else {
    return false;
  }
  // Several selections, a column selection or overwrite mode: left to the editor.
  if (Sci(editor, Sb::SCI_GETSELECTIONS) != 1 || Sci(editor, Sb::SCI_GETOVERTYPE) != 0 ||
      Sci(editor, Sb::SCI_GETSELECTIONMODE) != Sb::SC_SEL_STREAM) {
    return false;
  }
  const long selStart = Sci(editor, Sb::SCI_GETSELECTIONSTART);
  const long selEnd = Sci(editor, Sb::SCI_GETSELECTIONEND);
  const long caret = Sci(editor, Sb::SCI_GETCURRENTPOS);
  at.hasSelection = selEnd > selStart;
  at.before = CharAt(editor, caret - 1);
  at.after = CharAt(editor, caret);
  at.afterWasInserted = InsertedCloserAt(editor, caret);
  // The opener of a wrapped selection goes in at its start, so that place is tested; the caret may
  // be at either end.
  at.inCommentOrString = InCommentOrString(editor, at.hasSelection ? selStart : caret);
  const autoclose::Decision decision = autoclose::Decide(at);
  switch (decision.action) {
    case autoclose::Action::None:
      return false;
    case autoclose::Action::StepOver:
      // Without its mark the closer is ordinary text: the same key pressed in front of it later is
      // not taken as a step over it.
      Sci(editor, Sb::SCI_SETINDICATORCURRENT, kAutoCloseIndicator);
      Sci(editor, Sb::SCI_INDICATORCLEARRANGE, caret, 1);
      Sci(editor, Sb::SCI_GOTOPOS, caret + 1);
      return true;
    case autoclose::Action::DeletePair:
      // One replacement covers the opener at caret - 1 and the closer at caret, so a single undo
      // brings both back.
      Sci(editor, Sb::SCI_SETTARGETRANGE, caret - 1, caret + 1);
      SciText(editor, Sb::SCI_REPLACETARGET, 0, "");
      return true;
    case autoclose::Action::InsertPair:
      Sci(editor, Sb::SCI_BEGINUNDOACTION);
      // Both go in at the caret, closer first, so the opener pushes it right: with the caret at 5
      // the closer ends up at 6, where it is marked, and the caret is put at 6, between the two.
      Insert(editor, caret, decision.close);
      Insert(editor, caret, decision.open);
      MarkInserted(editor, caret + 1);
      Sci(editor, Sb::SCI_ENDUNDOACTION);
      Sci(editor, Sb::SCI_GOTOPOS, caret + 1);
      return true;
    case autoclose::Action::WrapSelection:
      Sci(editor, Sb::SCI_BEGINUNDOACTION);
      // The end goes first, while selEnd is still right. A selection from 3 to 7 gets its closer
      // at 7, then its opener at 3, and the same text is selected again from 4 to 8. This closer
      // gets no mark, so it is not stepped over later.
      Insert(editor, selEnd, decision.close);
      Insert(editor, selStart, decision.open);
      Sci(editor, Sb::SCI_ENDUNDOACTION);
      Sci(editor, Sb::SCI_SETSEL, selStart + 1, selEnd + 1);
      return true;
  }
  return false;
}
