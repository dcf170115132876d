// The source editor: a QScintilla widget for C/C++ that offers the core's line-list operations.
#include "editor/editor_component.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

#include "editor/change_marks.h"
#include "editor/completion.h"
#include "editor/editor_commands.h"
#include "editor/editor_design.h"
#include "editor/editor_ids.h"
#include "editor/folding.h"
#include "editor/gutter.h"
#include "editor/key_bindings.h"
#include "editor/lexer_styles.h"
#include "editor/sci_call.h"
#include "editor/trailing_trim.h"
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
    if (from < text.size() && text[from] == '\n') ++from;
  }
  out.append(text.substr(from));
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

EditorComponent::EditorComponent(QWidget* parent) : QsciScintilla(parent) {
  lexer_ = MakeCppLexer(this, EditorFont());
  ApplyDesignSettings(*this, lexer_);
  changeMarks_ = std::make_unique<ChangeMarks>(*this);
  trimmer_ = std::make_unique<TrailingSpaceTrimmer>(*this);
  completion_ = std::make_unique<CompletionController>(*this);
  fontSize_ = kEditorFontPoints;
  UpdateLineNumberWidth(true);

  Sci(*this, Sb::SCI_SETMODEVENTMASK, Sb::SC_MOD_BEFOREINSERT | Sb::SC_MOD_BEFOREDELETE);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            OnModified(position, type, length);
          });
  connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
    if (margin == editor_ids::kFoldMargin) {
      ToggleFold(*this, Sci(*this, Sb::SCI_LINEFROMPOSITION, position));
    }
  });
}

EditorComponent::~EditorComponent() = default;

// ---- Line list ----

std::size_t EditorComponent::LineCount() const {
  const long length = Sci(*this, Sb::SCI_GETLENGTH);
  if (length == 0) return 0;
  const long lines = Sci(*this, Sb::SCI_GETLINECOUNT);
  const bool endsInBreak =
      IsLineBreak(static_cast<char>(Sci(*this, Sb::SCI_GETCHARAT, length - 1)));
  return static_cast<std::size_t>(endsInBreak ? lines - 1 : lines);
}

std::string EditorComponent::Line(std::size_t index) const {
  if (index >= LineCount()) {
    throw platform::IndexError("Invalid stringlist index " + std::to_string(index));
  }
  const long line = static_cast<long>(index);
  const long start = Sci(*this, Sb::SCI_POSITIONFROMLINE, line);
  const long end = Sci(*this, Sb::SCI_GETLINEENDPOSITION, line);
  std::string text(static_cast<std::size_t>(end - start), '\0');
  if (end > start) SendScintilla(Sb::SCI_GETTEXTRANGE, start, end, text.data());
  return text;
}

void EditorComponent::AppendLine(const std::string& line) { InsertLine(LineCount(), line); }

void EditorComponent::InsertLine(std::size_t index, const std::string& line) {
  const std::size_t count = LineCount();
  if (index > count) {
    throw platform::IndexError("Invalid stringlist index " + std::to_string(index));
  }
  std::string piece = LfText(line);
  if (piece.empty()) piece.push_back('\n');
  if (index < count) {
    const long position = Sci(*this, Sb::SCI_POSITIONFROMLINE, static_cast<long>(index));
    SciText(*this, Sb::SCI_INSERTTEXT, position, piece.c_str());
    FinishEdits();
    return;
  }
  const long length = Sci(*this, Sb::SCI_GETLENGTH);
  if (length > 0 && !IsLineBreak(static_cast<char>(Sci(*this, Sb::SCI_GETCHARAT, length - 1)))) {
    piece.insert(piece.begin(), '\n');
  }
  // A caret at the very end stays on the empty line after the last line.
  const bool caretAtEnd =
      Sci(*this, Sb::SCI_GETCURRENTPOS) == length && Sci(*this, Sb::SCI_GETANCHOR) == length;
  SciText(*this, Sb::SCI_INSERTTEXT, length, piece.c_str());
  if (caretAtEnd) Sci(*this, Sb::SCI_SETEMPTYSELECTION, Sci(*this, Sb::SCI_GETLENGTH));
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
  FinishEdits();
}

std::string EditorComponent::WholeText() const {
  const long length = Sci(*this, Sb::SCI_GETLENGTH);
  if (length == 0) return {};
  const std::string_view text(
      static_cast<const char*>(SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER)),
      static_cast<std::size_t>(length));
  std::string out;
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
    if (text[brk] == '\r' && from < text.size() && text[from] == '\n') ++from;
  }
  out.append(text.substr(from));
  if (!IsLineBreak(text.back())) out += "\r\n";
  return out;
}

void EditorComponent::SetWholeText(const std::string& text) { ReplaceAllText(LfText(text)); }

void EditorComponent::ReplaceAllText(const std::string& text) {
  completion_->Close();
  trimmer_->Forget();
  beginUndoAction();
  Sci(*this, Sb::SCI_CLEARALL);
  SciText(*this, Sb::SCI_APPENDTEXT, static_cast<long>(text.size()), text.data());
  endUndoAction();
  FinishEdits();
}

std::size_t EditorComponent::CaretLine() const {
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

// ---- Loading, saving, font ----

void EditorComponent::LoadText(const std::string& text) {
  const std::string lfText = LfText(text);
  completion_->Close();
  trimmer_->Forget();
  changeMarks_->Suspend(true);
  Sci(*this, Sb::SCI_SETUNDOCOLLECTION, 0);
  Sci(*this, Sb::SCI_CLEARALL);
  SciText(*this, Sb::SCI_APPENDTEXT, static_cast<long>(lfText.size()), lfText.data());
  Sci(*this, Sb::SCI_SETUNDOCOLLECTION, 1);
  Sci(*this, Sb::SCI_EMPTYUNDOBUFFER);
  changeMarks_->Suspend(false);
  Sci(*this, Sb::SCI_MARKERDELETEALL, -1);
  wordMarksShown_ = false;
  Sci(*this, Sb::SCI_SETSAVEPOINT);
  Sci(*this, Sb::SCI_GOTOPOS, 0);
  FinishEdits();
}

void EditorComponent::MarkSaved() {
  changeMarks_->MarkSaved();
  Sci(*this, Sb::SCI_SETSAVEPOINT);
  emit Saved();
}

void EditorComponent::SetFontSize(int points) {
  fontSize_ = points;
  SetAllStyleSizes(*this, points);
  UpdateLineNumberWidth(true);
}

void EditorComponent::UpdateLineNumberWidth(bool force) {
  const int digits = LineNumberDigits(Sci(*this, Sb::SCI_GETLINECOUNT));
  if (!force && digits == lineNumberDigits_) return;
  lineNumberDigits_ = digits;
  FitLineNumberMargin(*this, digits);
}

void EditorComponent::OnModified(int position, int modificationType, int length) {
  if (modificationType & Sb::SC_MOD_BEFOREINSERT) {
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
    finishQueued_ = true;
    QTimer::singleShot(0, this, [this] { FinishEdits(); });
  }
}

void EditorComponent::FinishEdits() {
  finishQueued_ = false;
  changeMarks_->Flush();
  UpdateLineNumberWidth(false);
}

// ---- Editing commands ----

void EditorComponent::cut() {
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
  std::string bytes = LfText(clip.toUtf8().toStdString());
  // LfText ends the text with a break; the clipboard's own end is kept.
  if (!clip.endsWith(QLatin1Char('\n')) && !clip.endsWith(QLatin1Char('\r'))) bytes.pop_back();
  beginUndoAction();
  if (!Sci(*this, Sb::SCI_GETSELECTIONEMPTY)) Sci(*this, Sb::SCI_CLEAR);
  const long virtualSpace =
      Sci(*this, Sb::SCI_GETSELECTIONNCARETVIRTUALSPACE, Sci(*this, Sb::SCI_GETMAINSELECTION));
  if (virtualSpace > 0) bytes.insert(0, static_cast<std::size_t>(virtualSpace), ' ');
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
  if (ctrl && alt && !meta) return false;
  return ctrl || alt || meta;
}

}  // namespace

bool EditorComponent::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (LookUpKey(*key).action != EditorAction::None) {
      key->accept();
      return true;
    }
  }
  return QsciScintilla::event(e);
}

void EditorComponent::keyPressEvent(QKeyEvent* e) {
  if (completion_->HandleListKey(e)) {
    e->accept();
    return;
  }
  const long before = changeCount_;
  const BoundKey bound = LookUpKey(*e);
  if (bound.action != EditorAction::None) {
    RunBoundKey(bound);
    e->accept();
  } else if (TypesNothing(*e)) {
    e->ignore();
    return;
  } else {
    QsciScintilla::keyPressEvent(e);
  }
  const bool undoOrRedo = bound.action == EditorAction::Undo || bound.action == EditorAction::Redo;
  AfterUserInput(changeCount_ != before && !undoOrRedo);
  FinishEdits();
  if (bound.action != EditorAction::Complete) completion_->AfterEditorKey(e->text());
}

void EditorComponent::inputMethodEvent(QInputMethodEvent* e) {
  const long before = changeCount_;
  QsciScintilla::inputMethodEvent(e);
  AfterUserInput(changeCount_ != before);
  FinishEdits();
  completion_->AfterEditorKey(e->commitString());
}

void EditorComponent::mousePressEvent(QMouseEvent* e) {
  completion_->Close();
  QsciScintilla::mousePressEvent(e);
  trimmer_->TrimIfLeft();
}

void EditorComponent::focusOutEvent(QFocusEvent* e) {
  completion_->Close();
  QsciScintilla::focusOutEvent(e);
}

void EditorComponent::AfterUserInput(bool changedText) {
  trimmer_->TrimIfLeft();
  if (changedText) trimmer_->NoteTypedOnCaretLine();
}

void EditorComponent::RunBoundKey(const BoundKey& bound) {
  switch (bound.action) {
    case EditorAction::None:
      break;
    case EditorAction::Scintilla:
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
