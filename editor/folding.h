// Code folding: the fold margin and the fold commands.
#pragma once

class QsciScintilla;

// Gray fold marks in the fold margin; a folded block shows "..." gray in a gray frame.
void SetUpFolding(QsciScintilla& editor);
// Folds or unfolds the block that starts on `line` (a click in the fold margin).
void ToggleFold(QsciScintilla& editor, long line);
// Folds the innermost block that holds the caret.
void FoldCurrentBlock(QsciScintilla& editor);
// Level 0 unfolds everything; level n folds every block nested n-1 or more deep
// and unfolds the blocks around them.
void FoldToLevel(QsciScintilla& editor, int level);
