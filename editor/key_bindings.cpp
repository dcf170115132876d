// The editor's key bindings: which command a key press runs.
#include "editor/key_bindings.h"

#include <Qsci/qsciscintillabase.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <array>
#include <string>

namespace {

using Sb = QsciScintillaBase;
using A = EditorAction;

// Finds the command for a key press. LookUpKey first tries the digit shortcuts, whose result
// carries the digit, and then searches kRows for the normalised key with exactly the same
// modifiers. DigitOfKey and LatinLetterOfKey look beneath Qt's key code at the native codes, so
// that shortcuts keep working when Shift turns a digit into a symbol or the layout is not Latin.
// EditorKeyCombinations reads the same table, so a new row reaches both the lookup and the list.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kShiftAlt = Qt::ShiftModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlShiftAlt =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// One binding. The message is 0 for an action that needs none.
struct Row {
  int key;
  Qt::KeyboardModifiers mods;
  EditorAction action;
  int sciMessage;
};

constexpr Row Msg(int key, Qt::KeyboardModifiers mods, int message) {
  return {key, mods, A::Scintilla, message};
}
constexpr Row Act(int key, Qt::KeyboardModifiers mods, EditorAction action) {
  return {key, mods, action, 0};
}
// An action that also needs a Scintilla message: ColumnMove is given the plain movement, such as
// SCI_WORDLEFT, because Scintilla has no rectangular form of the word and document movements.
constexpr Row Col(int key, Qt::KeyboardModifiers mods, EditorAction action, int message) {
  return {key, mods, action, message};
}

// The search stops at the first row that fits, so a second row with the same key and modifiers
// would never run. Rows must name Key_Return and Key_Tab, never Key_Enter or Key_Backtab, which
// NormalisedKey replaces before the search.
constexpr auto kRows = std::to_array<Row>({
    // Caret movement; Shift selects, Shift+Alt selects a column (also with Ctrl).
    Msg(Qt::Key_Down, kNone, Sb::SCI_LINEDOWN),
    Msg(Qt::Key_Down, kShift, Sb::SCI_LINEDOWNEXTEND),
    Msg(Qt::Key_Down, kCtrl, Sb::SCI_LINESCROLLDOWN),
    Msg(Qt::Key_Down, kShiftAlt, Sb::SCI_LINEDOWNRECTEXTEND),
    Msg(Qt::Key_Down, kCtrlShiftAlt, Sb::SCI_LINESCROLLDOWN),
    Msg(Qt::Key_Up, kNone, Sb::SCI_LINEUP),
    Msg(Qt::Key_Up, kShift, Sb::SCI_LINEUPEXTEND),
    Msg(Qt::Key_Up, kCtrl, Sb::SCI_LINESCROLLUP),
    Msg(Qt::Key_Up, kShiftAlt, Sb::SCI_LINEUPRECTEXTEND),
    Msg(Qt::Key_Up, kCtrlShiftAlt, Sb::SCI_LINESCROLLUP),
    Msg(Qt::Key_Left, kNone, Sb::SCI_CHARLEFT),
    Msg(Qt::Key_Left, kShift, Sb::SCI_CHARLEFTEXTEND),
    Msg(Qt::Key_Left, kCtrl, Sb::SCI_WORDLEFT),
    Msg(Qt::Key_Left, kCtrlShift, Sb::SCI_WORDLEFTEXTEND),
    Msg(Qt::Key_Left, kShiftAlt, Sb::SCI_CHARLEFTRECTEXTEND),
    Col(Qt::Key_Left, kCtrlShiftAlt, A::ColumnMove, Sb::SCI_WORDLEFT),
    Msg(Qt::Key_Right, kNone, Sb::SCI_CHARRIGHT),
    Msg(Qt::Key_Right, kShift, Sb::SCI_CHARRIGHTEXTEND),
    Msg(Qt::Key_Right, kCtrl, Sb::SCI_WORDRIGHT),
    Msg(Qt::Key_Right, kCtrlShift, Sb::SCI_WORDRIGHTEXTEND),
    Msg(Qt::Key_Right, kShiftAlt, Sb::SCI_CHARRIGHTRECTEXTEND),
    Col(Qt::Key_Right, kCtrlShiftAlt, A::ColumnMove, Sb::SCI_WORDRIGHT),
    Msg(Qt::Key_Home, kNone, Sb::SCI_HOME),
    Msg(Qt::Key_Home, kShift, Sb::SCI_HOMEEXTEND),
    Msg(Qt::Key_Home, kCtrl, Sb::SCI_DOCUMENTSTART),
    Msg(Qt::Key_Home, kCtrlShift, Sb::SCI_DOCUMENTSTARTEXTEND),
    Msg(Qt::Key_Home, kShiftAlt, Sb::SCI_HOMERECTEXTEND),
    Col(Qt::Key_Home, kCtrlShiftAlt, A::ColumnMove, Sb::SCI_DOCUMENTSTART),
    Msg(Qt::Key_End, kNone, Sb::SCI_LINEEND),
    Msg(Qt::Key_End, kShift, Sb::SCI_LINEENDEXTEND),
    Msg(Qt::Key_End, kCtrl, Sb::SCI_DOCUMENTEND),
    Msg(Qt::Key_End, kCtrlShift, Sb::SCI_DOCUMENTENDEXTEND),
    Msg(Qt::Key_End, kShiftAlt, Sb::SCI_LINEENDRECTEXTEND),
    Col(Qt::Key_End, kCtrlShiftAlt, A::ColumnMove, Sb::SCI_DOCUMENTEND),
    Msg(Qt::Key_PageUp, kNone, Sb::SCI_PAGEUP),
    Msg(Qt::Key_PageUp, kShift, Sb::SCI_PAGEUPEXTEND),
    Act(Qt::Key_PageUp, kCtrl, A::PageTop),
    Act(Qt::Key_PageUp, kCtrlShift, A::PageTopExtend),
    Msg(Qt::Key_PageUp, kShiftAlt, Sb::SCI_PAGEUPRECTEXTEND),
    Act(Qt::Key_PageUp, kCtrlShiftAlt, A::PageTopColumn),
    Msg(Qt::Key_PageDown, kNone, Sb::SCI_PAGEDOWN),
    Msg(Qt::Key_PageDown, kShift, Sb::SCI_PAGEDOWNEXTEND),
    Act(Qt::Key_PageDown, kCtrl, A::PageBottom),
    Act(Qt::Key_PageDown, kCtrlShift, A::PageBottomExtend),
    Msg(Qt::Key_PageDown, kShiftAlt, Sb::SCI_PAGEDOWNRECTEXTEND),
    Act(Qt::Key_PageDown, kCtrlShiftAlt, A::PageBottomColumn),
    // Editing.
    Msg(Qt::Key_Insert, kNone, Sb::SCI_EDITTOGGLEOVERTYPE),
    Msg(Qt::Key_Delete, kNone, Sb::SCI_CLEAR),
    Msg(Qt::Key_Backspace, kNone, Sb::SCI_DELETEBACK),
    Msg(Qt::Key_Backspace, kShift, Sb::SCI_DELETEBACK),
    Msg(Qt::Key_Backspace, kCtrl, Sb::SCI_DELWORDLEFT),
    Msg(Qt::Key_T, kCtrl, Sb::SCI_DELWORDRIGHT),
    Msg(Qt::Key_Y, kCtrl, Sb::SCI_LINEDELETE),
    Msg(Qt::Key_Y, kCtrlShift, Sb::SCI_DELLINERIGHT),
    Msg(Qt::Key_Return, kNone, Sb::SCI_NEWLINE),
    Msg(Qt::Key_Return, kShift, Sb::SCI_NEWLINE),
    Msg(Qt::Key_M, kCtrl, Sb::SCI_NEWLINE),
    Act(Qt::Key_N, kCtrl, A::InsertLineAfterCaret),
    Act(Qt::Key_Tab, kNone, A::SmartTab),
    Msg(Qt::Key_Tab, kShift, Sb::SCI_BACKTAB),
    Act(Qt::Key_I, kCtrlShift, A::IndentBlock),
    Act(Qt::Key_U, kCtrlShift, A::UnindentBlock),
    Act(Qt::Key_C, kCtrl, A::Copy),
    Act(Qt::Key_Insert, kCtrl, A::Copy),
    Act(Qt::Key_X, kCtrl, A::Cut),
    Act(Qt::Key_Delete, kShift, A::Cut),
    Act(Qt::Key_V, kCtrl, A::Paste),
    Act(Qt::Key_Insert, kShift, A::Paste),
    Act(Qt::Key_Z, kCtrl, A::Undo),
    Act(Qt::Key_Backspace, kAlt, A::Undo),
    Act(Qt::Key_Z, kCtrlShift, A::Redo),
    Act(Qt::Key_Backspace, kShiftAlt, A::Redo),
    Msg(Qt::Key_A, kCtrl, Sb::SCI_SELECTALL),
    // Folding, brackets, selection modes, word marks, completion.
    Act(Qt::Key_Insert, kShiftAlt, A::FoldCurrentBlock),
    Act(Qt::Key_B, kCtrlShift, A::MatchingBracket),
    Act(Qt::Key_N, kCtrlShift, A::SelectNormal),
    Act(Qt::Key_C, kCtrlShift, A::SelectColumn),
    Act(Qt::Key_L, kCtrlShift, A::SelectLines),
    Act(Qt::Key_M, kAlt, A::ToggleWordMarks),
    Act(Qt::Key_Space, kCtrl, A::Complete),
    Act(Qt::Key_Escape, kNone, A::Cancel),
});

// Lets one row serve both Enter keys, and Tab with or without Shift. The modifiers are left alone,
// so Shift+Tab still finds its own row.
int NormalisedKey(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Enter:
      return Qt::Key_Return;
    case Qt::Key_Backtab:
      return Qt::Key_Tab;
    default:
      return e.key();
  }
}

}  // namespace

// Returns 0 to 9, or -1 when the key is no digit. Qt's key code is tried first, then the native
// codes.
int DigitOfKey(const QKeyEvent& e) {
  if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) return e.key() - Qt::Key_0;
  // With Shift the key is the shifted symbol ('!', '"', '№'...). Windows still
  // reports the digit as the virtual key; X11 and Wayland report the key's place.
  const quint32 virtualKey = e.nativeVirtualKey();
  if (virtualKey >= '0' && virtualKey <= '9') return static_cast<int>(virtualKey - '0');
  const QString platform = QGuiApplication::platformName();
  // Scan codes are numbered differently elsewhere, so they are read on these platforms only.
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
    const quint32 code = e.nativeScanCode();  // 10..19 are the keys 1..9, 0
    // Code 10 gives 1 and code 18 gives 9; code 19 gives 10, which the remainder turns into 0.
    if (code >= 10 && code <= 19) return static_cast<int>((code - 9) % 10);
  }
  return -1;
}

// Returns the Qt key of the Latin letter on the pressed key, or 0 when there is none to
// substitute. A key that already gives a Latin-1 character returns 0 too, so a Latin layout with
// its letters in other places keeps them: on AZERTY the key that types A stays A.
int LatinLetterOfKey(const QKeyEvent& e) {
  const int key = e.key();
  // Keys below 0x100 are Latin-1 characters; from 0x01000000 on they are Qt's own keys.
  if (key < 0x100 || key >= 0x01000000) return 0;
  // Windows reports the letter's virtual key whatever the layout.
  const quint32 virtualKey = e.nativeVirtualKey();
  if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + static_cast<int>(virtualKey - 'A');
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
    // X11 and Wayland report the key's place: the evdev key code plus 8.
    static constexpr struct {
      // The code of the row's leftmost letter; the others follow one by one. This local kRows
      // hides the binding table of the same name.
      quint32 first;
      const char* letters;
    } kRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    const quint32 code = e.nativeScanCode();
    for (const auto& row : kRows) {
      const std::size_t count = std::char_traits<char>::length(row.letters);
      // With a Russian layout the key that types "С" has code 54: in the row from 52 that is index
      // 2, the Latin C, so Ctrl+C still copies.
      if (code >= row.first && code < row.first + count) {
        return Qt::Key_A + (row.letters[code - row.first] - 'A');
      }
    }
  }
  return 0;
}

BoundKey LookUpKey(const QKeyEvent& e) {
  // Drops the keypad flag, so keypad keys match the same rows as the others. Meta is kept, and
  // since no row has it, combinations with Meta find nothing.
  const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                      Qt::AltModifier | Qt::MetaModifier);
  // Digits are handled before the table because it has no rows for them.
  if (mods == kCtrlShift || mods == kCtrl || mods == kShiftAlt) {
    const int digit = DigitOfKey(e);
    // Ctrl+0 of the main keyboard is the window's "normal size"; bookmark 0 is reached with
    // Ctrl and the keypad's 0.
    const bool normalSizeKey =
        mods == kCtrl && digit == 0 && !(e.modifiers() & Qt::KeypadModifier);
    if (digit >= 0 && !normalSizeKey) {
      // Ctrl+Shift+3 sets bookmark 3, Ctrl+3 goes to it, and Shift+Alt+3 folds to level 3.
      const EditorAction action = mods == kCtrlShift ? A::SetBookmark
                                  : mods == kCtrl    ? A::GoToBookmark
                                                     : A::FoldToLevel;
      return {action, 0, digit};
    }
  }
  int key = NormalisedKey(e);
  // Without Ctrl or Alt a letter is text to type, and no row binds one, so the layout's own key is
  // kept.
  if (mods & (kCtrl | kAlt)) {
    if (const int letter = LatinLetterOfKey(e)) key = letter;
  }
  // Shift+Tab arrives as Backtab with Shift held.
  for (const Row& row : kRows) {
    // The modifiers must be equal, not just included: Ctrl+Alt+Z does not run Undo. The -1 says
    // that no digit belongs to the command.
    if (row.key == key && row.mods == mods) return {row.action, row.sciMessage, -1};
  }
  // Ordinary typing ends here, and so does Ctrl with the main keyboard's 0.
  return {};
}

// Lists the table's rows alone. The digit shortcuts for bookmarks and fold levels are not among
// them, nor are the keypad's Enter and Backtab, so a caller that needs those has to add them.
std::vector<QKeyCombination> EditorKeyCombinations() {
  std::vector<QKeyCombination> keys;
  for (const Row& row : kRows) keys.emplace_back(row.mods, static_cast<Qt::Key>(row.key));
  return keys;
}
