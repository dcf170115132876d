// The source editor: a QScintilla widget for C/C++ that offers the core's line-list operations.
#include "editor/editor_component.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

#include "editor/auto_close_keys.h"
#include "editor/change_marks.h"
#include "editor/completion.h"
#include "editor/editor_accessibility.h"
#include "editor/editor_commands.h"
#include "editor/editor_colours.h"
#include "editor/editor_design.h"
#include "editor/editor_ids.h"
#include "editor/folding.h"
#include "editor/gutter.h"
#include "editor/key_bindings.h"
#include "editor/lexer_styles.h"
#include "editor/range_edits.h"
#include "editor/sci_call.h"
#include "editor/trailing_trim.h"
#include "editor/undo_grouping.h"
#include "platform/errors.h"
#include "platform/string_list.h"

namespace {

// The text with CR LF and lone CR turned into LF and a LF after the last line.
std::string LfText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  std::size_t from = 0;
  for (std::size_t cr; (cr = text.find('\r', from)) != std::string_view::npos;) {
    out.append(text.substr(from, cr - from));
    out.push_back('\n');
    from = cr + 1;
    // Skips the LF of a CR LF pair, so that the pair gives one break and not two.
    if (from < text.size() && text[from] == '\n') ++from;
  }
  out.append(text.substr(from));
  // A break that is already there is not doubled: "a\n" stays one line and "a\n\n" stays two.
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

// The document for a text: LF line breaks and none after the last line, whose
// break the line model implies. One empty line has an empty document, as no line has.
struct DocumentText {
  std::string text;
  // Zero lines and one empty line both give empty text; this flag alone tells them apart.
  bool oneEmptyLine = false;
};

// "" gives empty text with the flag off and "\n" empty text with it on. "a\nb" stays as it is, and
// "a\n\n" becomes "a\n": two lines, the second empty.
DocumentText ToDocument(std::string_view text) {
  DocumentText doc{LfText(text)};
  doc.oneEmptyLine = doc.text == "\n";
  if (!doc.text.empty()) doc.text.pop_back();
  return doc;
}

// One end of a selection as its line, byte offset in that line and virtual space.
struct LinePlace {
  long line;
  long offset;
  long virtualSpace;
};

// A place relative to its line survives insertions above it, where a plain byte position would
// point at other text.
LinePlace PlaceOf(const QsciScintillaBase& editor, long position, long virtualSpace) {
  const long line = Sci(editor, Sb::SCI_LINEFROMPOSITION, position);
  return {line, position - Sci(editor, Sb::SCI_POSITIONFROMLINE, line), virtualSpace};
}

// Keeps the caret and the selection on their lines and columns (virtual space
// included) while whole lines are inserted at line `index`.
class SelectionKeeper {
 public:
  // Takes its snapshot here and puts the selection back in the destructor, so it must be made
  // before the insertion and go out of scope right after it.
  SelectionKeeper(QsciScintillaBase& editor, long index) : editor_(editor), index_(index) {
    rectangular_ = Sci(editor, Sb::SCI_SELECTIONISRECTANGLE) != 0;
    if (rectangular_) {
      caret_ = PlaceOf(editor, Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONCARET),
                       Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE));
      anchor_ = PlaceOf(editor, Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONANCHOR),
                        Sci(editor, Sb::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE));
    } else {
      // Of several selections the main one is kept.
      const long main = Sci(editor, Sb::SCI_GETMAINSELECTION);
      caret_ = PlaceOf(editor, Sci(editor, Sb::SCI_GETSELECTIONNCARET, main),
                       Sci(editor, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, main));
      anchor_ = PlaceOf(editor, Sci(editor, Sb::SCI_GETSELECTIONNANCHOR, main),
                        Sci(editor, Sb::SCI_GETSELECTIONNANCHORVIRTUALSPACE, main));
    }
    linesBefore_ = Sci(editor, Sb::SCI_GETLINECOUNT);
  }
  // A copy would restore the selection a second time, so copying is ruled out.
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

  ~SelectionKeeper() {
    // The line count tells how many lines went in, so a piece with breaks inside it is handled as
    // well.
    const long added = Sci(editor_, Sb::SCI_GETLINECOUNT) - linesBefore_;
    const long caret = Position(caret_, added);
    const long anchor = Position(anchor_, added);
    if (rectangular_) {
      // Position first, then virtual space, as setting a position resets the virtual space to 0.
      // The plain selection below keeps the same order.
      Sci(editor_, Sb::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
      Sci(editor_, Sb::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, anchor_.virtualSpace);
      Sci(editor_, Sb::SCI_SETRECTANGULARSELECTIONCARET, caret);
      Sci(editor_, Sb::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caret_.virtualSpace);
    } else {
      Sci(editor_, Sb::SCI_SETSELECTIONNCARET, 0, caret);
      Sci(editor_, Sb::SCI_SETSELECTIONNANCHOR, 0, anchor);
      Sci(editor_, Sb::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, caret_.virtualSpace);
      Sci(editor_, Sb::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, anchor_.virtualSpace);
    }
  }

 private:
  long Position(const LinePlace& place, long added) const {
    const long line = place.line >= index_ ? place.line + added : place.line;
    return Sci(editor_, Sb::SCI_POSITIONFROMLINE, line) + place.offset;
  }

  QsciScintillaBase& editor_;
  long index_;
  bool rectangular_ = false;
  LinePlace caret_{};
  LinePlace anchor_{};
  long linesBefore_ = 0;
};

}  // namespace

EditorComponent::EditorComponent(QWidget* parent) : QsciScintilla(parent) {
  EditorAccessible::Install();
  lexer_ = MakeCppLexer(this, EditorFont());
  ApplyDesignSettings(*this, lexer_);
  lineNumberPoints_ = DesignedLineNumberPoints();
  SetColours(EditorColoursOf(Theme::Light, QApplication::palette()));
  // The helpers must exist before SCN_MODIFIED is connected below, since OnModified calls
  // changeMarks_ and trimmer_ without checking them.
  changeMarks_ = std::make_unique<ChangeMarks>(*this);
  trimmer_ = std::make_unique<TrailingSpaceTrimmer>(*this);
  completion_ = std::make_unique<CompletionController>(*this);
  undoGrouping_ = std::make_unique<UndoGrouping>(*this);
  fontSize_ = kEditorFontPoints;
  UpdateLineNumberWidth(true);

  // Limits SCN_MODIFIED to the notices sent before text goes in or out. Code that needs the ones
  // sent after a change must widen this mask.
  Sci(*this, Sb::SCI_SETMODEVENTMASK, Sb::SC_MOD_BEFOREINSERT | Sb::SC_MOD_BEFOREDELETE);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            OnModified(position, type, length);
          });
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // Content counts as well as selection, because a change of text can move the caret's offset.
    // Plain scrolling is left out.
    if (updated & (Sb::SC_UPDATE_SELECTION | Sb::SC_UPDATE_CONTENT)) {
      EditorAccessible::NotifyCaretMoved(*this);
    }
  });
  connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
    if (margin == editor_ids::kFoldMargin) {
      // The notice carries a position, while folding works on lines.
      ToggleFold(*this, Sci(*this, Sb::SCI_LINEFROMPOSITION, position));
    }
  });
}

// Defined here because the unique_ptr members need the complete types of what they own.
EditorComponent::~EditorComponent() = default;

// ---- Line list ----

std::size_t EditorComponent::LineCount() const {
  // Scintilla reports one line even for an empty document, so the flag decides between 0 and 1.
  if (Sci(*this, Sb::SCI_GETLENGTH) == 0) return oneEmptyLine_ ? 1 : 0;
  return static_cast<std::size_t>(Sci(*this, Sb::SCI_GETLINECOUNT));
}

std::string EditorComponent::Line(std::size_t index) const {
  if (index >= LineCount()) {
    throw platform::IndexError("Недопустимый номер строки списка: " + std::to_string(index));
  }
  const long line = static_cast<long>(index);
  const long start = Sci(*this, Sb::SCI_POSITIONFROMLINE, line);
  // The line's end without its break, so the returned text has none.
  const long end = Sci(*this, Sb::SCI_GETLINEENDPOSITION, line);
  std::string text(static_cast<std::size_t>(end - start), '\0');
  if (end > start) SendScintilla(Sb::SCI_GETTEXTRANGE, start, end, text.data());
  return text;
}

void EditorComponent::AppendLine(const std::string& line) { InsertLine(LineCount(), line); }

// Index may equal the count, which appends. Text with breaks inside goes in as several lines, and
// one break at its end adds no extra line.
void EditorComponent::InsertLine(std::size_t index, const std::string& line) {
  const std::size_t count = LineCount();
  if (index > count) {
    throw platform::IndexError("Недопустимый номер строки списка: " + std::to_string(index));
  }
  const std::string piece = ToDocument(line).text;
  const long length = Sci(*this, Sb::SCI_GETLENGTH);
  long position = length;
  std::string text;
  if (count == 0) {
    text = piece;
  } else if (length == 0) {  // the one empty line
    // The empty line has no bytes to stand beside, so a break is made for it: "x" at index 0 gives
    // "x\n" (x, then the empty line), at index 1 "\nx".
    text = index == 0 ? piece + '\n' : '\n' + piece;
  } else if (index < count) {
    position = Sci(*this, Sb::SCI_POSITIONFROMLINE, static_cast<long>(index));
    text = piece + '\n';
  } else {
    // The document's last line has no break of its own, so one goes in ahead of the new text.
    text = '\n' + piece;
  }
  {
    // The inner block ends the keeper's life, and so restores the selection, before the flag and
    // FinishEdits are dealt with.
    const SelectionKeeper keep(*this, static_cast<long>(index));
    if (!text.empty()) SciText(*this, Sb::SCI_INSERTTEXT, position, text.c_str());
  }
  // True only when an empty line enters an empty list. An empty line added to a list with lines
  // brings a break, so the document is no longer empty and LineCount needs no flag.
  oneEmptyLine_ = count == 0 && text.empty();
  FinishEdits();
}

void EditorComponent::ClearLines() { ClearAll(); }

void EditorComponent::LoadLinesFromFile(const std::string& fileName) {
  platform::StringList lines;
  lines.LoadFromFile(fileName);
  ReplaceAllText(lines.Text("\n"));
}

void EditorComponent::ClearAll() {
  completion_->Close();
  trimmer_->Forget();
  Sci(*this, Sb::SCI_CLEARALL);
  // Clearing leaves zero lines, not one empty line.
  oneEmptyLine_ = false;
  FinishEdits();
}

// Returns CR LF after each line, the last included: the document "a\nb" gives "a\r\nb\r\n", no
// lines give "", and one empty line gives "\r\n".
std::string EditorComponent::WholeText() const {
  const long length = Sci(*this, Sb::SCI_GETLENGTH);
  if (length == 0) return oneEmptyLine_ ? "\r\n" : "";
  // Looks straight into Scintilla's buffer without copying, so the view must not be used after the
  // text changes.
  const std::string_view text(
      static_cast<const char*>(SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER)),
      static_cast<std::size_t>(length));
  std::string out;
  // LF grows to CR LF, one byte more per break, plus two for the final break.
  out.reserve(text.size() + static_cast<std::size_t>(Sci(*this, Sb::SCI_GETLINECOUNT)) + 2);
  // The editor keeps LF line ends; a CR can only come from outside, so look for it once.
  const bool hasCr = text.find('\r') != std::string_view::npos;
  const auto nextBreak = [&](std::size_t from) {
    return hasCr ? text.find_first_of("\r\n", from) : text.find('\n', from);
  };
  std::size_t from = 0;
  for (std::size_t brk; (brk = nextBreak(from)) != std::string_view::npos;) {
    out.append(text.substr(from, brk - from));
    out += "\r\n";
    from = brk + 1;
    // CR LF counts as a single break; a lone CR is one as well.
    if (text[brk] == '\r' && from < text.size() && text[from] == '\n') ++from;
  }
  // The last line's break is implied: the document never holds it.
  out.append(text.substr(from));
  out += "\r\n";
  return out;
}

void EditorComponent::SetWholeText(const std::string& text) { ReplaceAllText(text); }

void EditorComponent::ReplaceAllText(const std::string& text) {
  const DocumentText document = ToDocument(text);
  completion_->Close();
  trimmer_->Forget();
  // Clearing and appending form one undo step, so a single undo brings the old text back whole.
  // LoadText, by contrast, leaves nothing to undo.
  beginUndoAction();
  Sci(*this, Sb::SCI_CLEARALL);
  // Takes a length instead of looking for a terminating zero, as SCI_INSERTTEXT does.
  SciText(*this, Sb::SCI_APPENDTEXT, static_cast<long>(document.text.size()), document.text.data());
  endUndoAction();
  oneEmptyLine_ = document.oneEmptyLine;
  FinishEdits();
}

void EditorComponent::ReplaceRanges(const RangeEdits& edits) {
  if (edits.Empty()) return;
  // Every edit costs Scintilla an undo record and notices, and every piece
  // spans whole lines that it takes out and puts back: a few hundred large
  // pieces keep half a million replacements within a fraction of a second.
  constexpr std::size_t kMaxPieces = 256;
  // This view is good until the first edit, so the changed lines and the pieces are both worked
  // out before the loop.
  const std::string_view document(
      static_cast<const char*>(SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER)),
      static_cast<std::size_t>(Sci(*this, Sb::SCI_GETLENGTH)));
  const std::vector<std::pair<long, long>> changed = ChangedLines(document, edits);
  const std::vector<EditPiece> pieces = JoinEdits(document, edits, kMaxPieces);
  completion_->Close();
  // Joined pieces take in lines that stay as they were: the marks go on the changed lines only.
  changeMarks_->Suspend(true);
  beginUndoAction();
  // From the last piece to the first, so that positions still to come stay right. Were bytes 10 to
  // 20 replaced by 25 bytes first, a piece at 40 to 50 would have moved by 15.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    Sci(*this, Sb::SCI_SETTARGETRANGE, piece->start, piece->end);
    SciText(*this, Sb::SCI_REPLACETARGET, static_cast<long>(piece->bytes.size()),
            piece->bytes.data());
  }
  endUndoAction();
  // Marking resumes before MarkLineRanges, which then marks the ranges found in the old text.
  changeMarks_->Suspend(false);
  changeMarks_->MarkLineRanges(changed);
  FinishEdits();
}

std::size_t EditorComponent::CaretLine() const {
  // Scintilla counts lines from 0 and this result from 1. An empty list still gives 1, so callers
  // that index the list must check LineCount.
  const long line = Sci(*this, Sb::SCI_LINEFROMPOSITION, Sci(*this, Sb::SCI_GETCURRENTPOS)) + 1;
  const std::size_t count = LineCount();
  const std::size_t last = count > 0 ? count : 1;
  return std::min(static_cast<std::size_t>(line), last);
}

void EditorComponent::SetCompletionItems(const std::vector<std::string>& items) {
  completion_->SetItems(items);
}

std::vector<std::string> EditorComponent::CompletionItems() const { return completion_->Items(); }

void EditorComponent::ShowCompletion() { completion_->Start(); }

void EditorComponent::SetUndoPauseForTesting(int ms) { undoGrouping_->SetPauseForTesting(ms); }

// ---- Loading, saving, font ----

void EditorComponent::LoadText(const std::string& text) {
  const DocumentText document = ToDocument(text);
  completion_->Close();
  trimmer_->Forget();
  // The loaded text is not an edit by the user, so no change marks are made for it.
  changeMarks_->Suspend(true);
  // Off while the text is swapped, so that the load itself cannot be undone.
  Sci(*this, Sb::SCI_SETUNDOCOLLECTION, 0);
  Sci(*this, Sb::SCI_CLEARALL);
  SciText(*this, Sb::SCI_APPENDTEXT, static_cast<long>(document.text.size()), document.text.data());
  oneEmptyLine_ = document.oneEmptyLine;
  Sci(*this, Sb::SCI_SETUNDOCOLLECTION, 1);
  // Older undo records speak of positions in the text just replaced, so they are dropped too.
  Sci(*this, Sb::SCI_EMPTYUNDOBUFFER);
  changeMarks_->Suspend(false);
  // -1 stands for every marker number: bookmarks go along with the change marks.
  Sci(*this, Sb::SCI_MARKERDELETEALL, -1);
  wordMarksShown_ = false;
  // The fresh text counts as unmodified from here on.
  Sci(*this, Sb::SCI_SETSAVEPOINT);
  Sci(*this, Sb::SCI_GOTOPOS, 0);
  FinishEdits();
}

void EditorComponent::MarkSaved() {
  changeMarks_->MarkSaved();
  Sci(*this, Sb::SCI_SETSAVEPOINT);
  // Sent last, so that connected slots find the marks and the save point already up to date.
  emit Saved();
}

void EditorComponent::SetFontSize(int points) {
  fontSize_ = points;
  SetAllStyleSizes(*this, points);
  // Forced, because the digits have changed in size though their count has not.
  UpdateLineNumberWidth(true);
}

void EditorComponent::SetLineNumberSize(int points) {
  // Zero and negative sizes become 1.
  lineNumberPoints_ = points > 0 ? points : 1;
  SetLineNumberPoints(*this, lineNumberPoints_);
  UpdateLineNumberWidth(true);
}

void EditorComponent::SetColours(const EditorColours& colours) {
  colours_ = colours;
  ApplyEditorColours(*this, *lexer_, colours_);
}

void EditorComponent::UpdateLineNumberWidth(bool force) {
  const int digits = LineNumberDigits(Sci(*this, Sb::SCI_GETLINECOUNT));
  // Edits that leave the number of digits alone do not touch the margin.
  if (!force && digits == lineNumberDigits_) return;
  lineNumberDigits_ = digits;
  FitLineNumberMargin(*this, digits);
}

// Runs while Scintilla is about to change the text, so positions refer to the old text. The
// document must not be edited from here; that is why the finishing work is put off.
void EditorComponent::OnModified(int position, int modificationType, int length) {
  if (modificationType & Sb::SC_MOD_BEFOREINSERT) {
    // keyPressEvent and inputMethodEvent compare this counter before and after an input to learn
    // whether it changed the text.
    ++changeCount_;
    changeMarks_->BeforeInsert(position, length);
  }
  if (modificationType & Sb::SC_MOD_BEFOREDELETE) {
    ++changeCount_;
    trimmer_->OnBeforeDelete(position, length);
    changeMarks_->BeforeDelete(position, length);
  }
  // Edits from anywhere (menus, undo, drops) are finished once control is back in the event loop.
  if (!finishQueued_) {
    // One queued call serves a whole burst of notices. With `this` as its context the timer is
    // dropped if the editor is destroyed first.
    finishQueued_ = true;
    QTimer::singleShot(0, this, [this] { FinishEdits(); });
  }
}

void EditorComponent::FinishEdits() {
  // Reset first, so that a change made during the flush can queue another round.
  finishQueued_ = false;
  changeMarks_->Flush();
  UpdateLineNumberWidth(false);
}

// ---- Editing commands ----

void EditorComponent::cut() {
  // Without a selection both the text and the clipboard stay as they are; copy() keeps the same
  // rule.
  if (Sci(*this, Sb::SCI_GETSELECTIONEMPTY)) return;
  QsciScintilla::cut();
}

void EditorComponent::copy() {
  if (Sci(*this, Sb::SCI_GETSELECTIONEMPTY)) return;
  QsciScintilla::copy();
}

void EditorComponent::paste() {
  const QString clip = QApplication::clipboard()->text();
  if (clip.isEmpty()) return;
  // The document holds LF breaks, so those from the clipboard are converted before they go in.
  std::string bytes = LfText(clip.toUtf8().toStdString());
  // LfText ends the text with a break; the clipboard's own end is kept.
  if (!clip.endsWith(QLatin1Char('\n')) && !clip.endsWith(QLatin1Char('\r'))) bytes.pop_back();
  // Deleting the selection, padding and inserting are undone together.
  beginUndoAction();
  if (!Sci(*this, Sb::SCI_GETSELECTIONEMPTY)) Sci(*this, Sb::SCI_CLEAR);
  // Read after the selection is deleted, since the deletion can move the caret.
  const long virtualSpace =
      Sci(*this, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, Sci(*this, Sb::SCI_GETMAINSELECTION));
  // Real spaces fill the gap, so the text lands in the caret's column: 3 columns past the end, "x"
  // goes in as three spaces and "x".
  if (virtualSpace > 0) bytes.insert(0, static_cast<std::size_t>(virtualSpace), ' ');
  // Unlike SCI_INSERTTEXT this moves the caret behind the new text.
  SciText(*this, Sb::SCI_ADDTEXT, static_cast<long>(bytes.size()), bytes.data());
  endUndoAction();
  FinishEdits();
  Sci(*this, Sb::SCI_SCROLLCARET);
}

void EditorComponent::removeSelectedText() {
  if (Sci(*this, Sb::SCI_GETSELECTIONEMPTY)) return;
  Sci(*this, Sb::SCI_CLEAR);
}

// ---- Keys ----

namespace {

// Ctrl, Alt or Meta combinations type nothing unless bound; Ctrl+Alt is AltGr
// on Windows, which types characters in some layouts.
bool TypesNothing(const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const bool meta = mods & Qt::MetaModifier;
  // Ctrl+Alt therefore counts as typing, while Ctrl+Alt+Meta does not. Shift alone plays no part.
  if (ctrl && alt && !meta) return false;
  return ctrl || alt || meta;
}

}  // namespace

bool EditorComponent::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (LookUpKey(*key).action != EditorAction::None) {
      // Accepting the override makes Qt send the key here as an ordinary key press instead of
      // firing a menu shortcut with the same combination.
      key->accept();
      return true;
    }
  }
  return QsciScintilla::event(e);
}

void EditorComponent::SetAutoClose(bool on) {
  // Set up on each switch to on; switching off just stops keyPressEvent from asking for it.
  if (on) SetUpAutoClose(*this);
  autoClose_ = on;
}

void EditorComponent::keyPressEvent(QKeyEvent* e) {
  // The open completion list has the first claim on a key. What it takes goes no further: no undo
  // grouping, trimming or binding.
  if (completion_->HandleListKey(e)) {
    e->accept();
    return;
  }
  const long before = changeCount_;
  const BoundKey bound = LookUpKey(*e);
  const bool breaksLine =
      (bound.action == EditorAction::Scintilla && bound.sciMessage == Sb::SCI_NEWLINE) ||
      bound.action == EditorAction::InsertLineAfterCaret;
  const bool undoOrRedo = bound.action == EditorAction::Undo || bound.action == EditorAction::Redo;
  // Must run before the key edits anything. Undo and redo stay out of the grouping, being moves
  // through the history and not input.
  if (!undoOrRedo) undoGrouping_->BeforeInput(breaksLine);
  // Tried before the bound keys, so auto-close can take over a key that also has a binding.
  if (autoClose_ && !undoOrRedo && ApplyAutoClose(*this, *e)) {
    e->accept();
  } else if (bound.action != EditorAction::None) {
    RunBoundKey(bound);
    e->accept();
  } else if (TypesNothing(*e)) {
    // Left for the parent widget, so that unbound combinations are not typed as text.
    e->ignore();
    return;
  } else {
    QsciScintilla::keyPressEvent(e);
  }
  if (!undoOrRedo) undoGrouping_->AfterInput(changeCount_ != before, breaksLine);
  // Text brought back by undo or redo is not reported as typed.
  AfterUserInput(changeCount_ != before && !undoOrRedo);
  FinishEdits();
  // Left out for the Complete key, whose action has just started the completion itself.
  if (bound.action != EditorAction::Complete) completion_->AfterEditorKey(e->text());
}

void EditorComponent::inputMethodEvent(QInputMethodEvent* e) {
  // The same steps as for a key, but without bindings or auto-close: composed text arrives here
  // and not through keyPressEvent.
  const long before = changeCount_;
  undoGrouping_->BeforeInput(false);
  QsciScintilla::inputMethodEvent(e);
  undoGrouping_->AfterInput(changeCount_ != before, false);
  AfterUserInput(changeCount_ != before);
  FinishEdits();
  completion_->AfterEditorKey(e->commitString());
}

void EditorComponent::mousePressEvent(QMouseEvent* e) {
  completion_->Close();
  QsciScintilla::mousePressEvent(e);
  // After the base class, since its handling of the click is what moves the caret to another line.
  trimmer_->TrimIfLeft();
}

void EditorComponent::focusOutEvent(QFocusEvent* e) {
  completion_->Close();
  QsciScintilla::focusOutEvent(e);
}

void EditorComponent::AfterUserInput(bool changedText) {
  // The line noted by an earlier input is dealt with before the caret's present line is noted, so
  // the new note cannot replace one still awaiting its trim.
  trimmer_->TrimIfLeft();
  if (changedText) trimmer_->NoteTypedOnCaretLine();
}

void EditorComponent::RunBoundKey(const BoundKey& bound) {
  switch (bound.action) {
    case EditorAction::None:
      break;
    case EditorAction::Scintilla:
      // Sent without parameters, so a binding can name only messages that need none.
      Sci(*this, bound.sciMessage);
      break;
    case EditorAction::Copy:
      copy();
      break;
    case EditorAction::Cut:
      cut();
      break;
    case EditorAction::Paste:
      paste();
      break;
    case EditorAction::Undo:
      undo();
      break;
    case EditorAction::Redo:
      redo();
      break;
    case EditorAction::InsertLineAfterCaret:
      InsertLineBreakAfterCaret(*this);
      break;
    case EditorAction::IndentBlock:
      IndentBlock(*this, true);
      break;
    case EditorAction::UnindentBlock:
      IndentBlock(*this, false);
      break;
    case EditorAction::SmartTab:
      SmartTab(*this);
      break;
    case EditorAction::PageTop:
      MoveToPageEdge(*this, false, false);
      break;
    case EditorAction::PageTopExtend:
      MoveToPageEdge(*this, false, true);
      break;
    case EditorAction::PageBottom:
      MoveToPageEdge(*this, true, false);
      break;
    case EditorAction::PageBottomExtend:
      MoveToPageEdge(*this, true, true);
      break;
    case EditorAction::ColumnMove:
      // The lambda's message must be a plain caret move: ExtendColumnSelection runs it on a
      // collapsed selection and rebuilds the rectangle afterwards.
      ExtendColumnSelection(*this, [this, &bound] { Sci(*this, bound.sciMessage); });
      break;
    case EditorAction::PageTopColumn:
      // `extend` is false here for the same reason.
      ExtendColumnSelection(*this, [this] { MoveToPageEdge(*this, false, false); });
      break;
    case EditorAction::PageBottomColumn:
      ExtendColumnSelection(*this, [this] { MoveToPageEdge(*this, true, false); });
      break;
    case EditorAction::SetBookmark:
      ToggleBookmark(*this, bound.digit);
      break;
    case EditorAction::GoToBookmark:
      GoToBookmark(*this, bound.digit);
      break;
    case EditorAction::FoldToLevel:
      FoldToLevel(*this, bound.digit);
      break;
    case EditorAction::FoldCurrentBlock:
      FoldCurrentBlock(*this);
      break;
    case EditorAction::MatchingBracket:
      GoToMatchingBracket(*this);
      break;
    case EditorAction::SelectNormal:
      SetSelectionMode(*this, Sb::SC_SEL_STREAM);
      break;
    case EditorAction::SelectColumn:
      SetSelectionMode(*this, Sb::SC_SEL_RECTANGLE);
      break;
    case EditorAction::SelectLines:
      SetSelectionMode(*this, Sb::SC_SEL_LINES);
      break;
    case EditorAction::ToggleWordMarks:
      if (wordMarksShown_) {
        ClearWordMarks(*this);
        wordMarksShown_ = false;
      } else {
        // Stays false when the caret is not at a word, so the next press tries to mark again
        // instead of clearing.
        wordMarksShown_ = MarkWordOccurrences(*this);
      }
      break;
    case EditorAction::Complete:
      completion_->Start();
      break;
    case EditorAction::Cancel:
      completion_->Close();
      Sci(*this, Sb::SCI_CANCEL);
      break;
  }
}
