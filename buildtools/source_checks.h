// Checks on a source file before it is loaded, and the rule that a file never loaded is never
// overwritten unseen.
#pragma once

#include <string>

// Refuses, before the editor is touched, a name that names a folder, a device,
// a FIFO or a file larger than the editor takes, with a Russian message
// (platform::FileError); such a name is also remembered as one whose file was
// not loaded. A missing name passes: the loading reports it as usual.
void CheckBeforeLoading(const std::string& name);

// Loading `name` failed: when a file of that name exists, saving to it is
// refused until the user chose the name in a save dialog (which asks before
// replacing) or loaded it after all.
void NoteLoadFailed(const std::string& name);
// `name` was loaded, or the user chose it in a save dialog: it may be written.
void NoteMayOverwrite(const std::string& name);

// Throws platform::FileError when `name` names an existing file that failed to
// load and has not been chosen since: writing the editor's text there would
// destroy a file the user never saw.
void CheckMayOverwrite(const std::string& name);
