// Writing the editor's text to the current file in CP866.
#pragma once

class EditorPort;

// Takes the editor's whole text, encodes it to CP866, sets it as the text of
// AppState.FileLines and saves that to AppState.CurrentFile (CR LF after every line).
// Throws FileError when the file cannot be written; an empty name fails too, and
// so does a file that exists but failed to load (CheckMayOverwrite).
// After a successful write the editor is told (MarkSaved).
void SaveCurrentFile(EditorPort& editor);
