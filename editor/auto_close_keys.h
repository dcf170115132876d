// Carries out auto-closed brackets and quotes on the editor for one key press.
#pragma once

class QKeyEvent;
class QsciScintillaBase;

// Makes the editor ready for them (the invisible mark on inserted closers).
void SetUpAutoClose(QsciScintillaBase& editor);

// Handles `key` when it types ( [ { " ' ) ] } or is Backspace and the rules say so; false
// when the key is left to the editor. The edit is one undo step.
bool ApplyAutoClose(QsciScintillaBase& editor, const QKeyEvent& key);
