// The editor's key bindings: which command a key press runs.
#pragma once

#include <QKeyCombination>
#include <vector>

class QKeyEvent;

enum class EditorAction {
  None,
  Scintilla,  // the Scintilla message in BoundKey::sciMessage
  Copy,
  Cut,
  Paste,
  Undo,
  Redo,
  InsertLineAfterCaret,
  IndentBlock,
  UnindentBlock,
  SmartTab,
  PageTop,
  PageTopExtend,
  PageBottom,
  PageBottomExtend,
  SetBookmark,   // digit 0..9
  GoToBookmark,  // digit 0..9
  FoldToLevel,   // digit 0..9
  FoldCurrentBlock,
  MatchingBracket,
  SelectNormal,
  SelectColumn,
  SelectLines,
  ToggleWordMarks,
  Complete,
  Cancel,
};

struct BoundKey {
  EditorAction action = EditorAction::None;
  int sciMessage = 0;
  int digit = -1;
};

// The command bound to the key of `e`; action None when nothing is bound to it.
// Ctrl+O, Ctrl+S, the F-keys and Ctrl with the keypad's plus and minus are
// never bound: the main window uses them.
BoundKey LookUpKey(const QKeyEvent& e);

// The digit of a digit-row or keypad key, whatever Shift turned it into, or -1.
int DigitOfKey(const QKeyEvent& e);

// Every key combination of the table above (digit keys apart), once per row, for checks that no
// key is bound twice and that the window's own shortcuts stay clear of the editor's keys.
std::vector<QKeyCombination> EditorKeyCombinations();
