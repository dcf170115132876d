// Replacing the editor's whole text by a new version through edits of the changed lines only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class EditorComponent;
class RangeEdits;

// The edits that turn `document` into `text`: lines that a longest common run of lines
// keeps are left alone, every other run of lines is replaced. Both texts are lines joined
// by LF.
RangeEdits LineEdits(std::string_view document, std::string_view text);

// Replaces the editor's document by `text` as one undo step, with change marks on the
// changed lines only, and puts the caret at byte offset `caret` of the new text.
void RewriteText(EditorComponent& editor, std::string_view text, std::size_t caret);

// The editor's document as it is, without a copy.
std::string_view DocumentBytes(const EditorComponent& editor);
