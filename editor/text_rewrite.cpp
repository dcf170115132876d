// Turns a rewritten text into line edits, so that undo, change marks and markers see only real
// changes.
#include "editor/text_rewrite.h"

#include <vector>

#include "app/line_diff.h"
#include "editor/editor_component.h"
#include "editor/range_edits.h"
#include "editor/sci_call.h"

namespace {

// The lines of `text` and the offset where each begins; one more offset, the text's
// size + 1, stands for the start of a line after the last.
struct Lines {
  std::vector<std::string> lines;
  std::vector<std::size_t> starts;
};

Lines Split(std::string_view text) {
  Lines out;
  std::size_t start = 0;
  for (;;) {
    out.starts.push_back(start);
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.lines.emplace_back(text.substr(start));
      break;
    }
    out.lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  out.starts.push_back(text.size() + 1);
  return out;
}

}  // namespace

RangeEdits LineEdits(std::string_view document, std::string_view text) {
  RangeEdits edits;
  if (document == text) return edits;
  const Lines left = Split(document);
  const Lines right = Split(text);
  const linediff::Marks marks = linediff::DifferentLines(left.lines, right.lines);
  // Both texts are taken as if each ended with LF, so that every line, the last
  // included, is a whole "line + LF"; an edit that reaches past the real end is cut back.
  const std::size_t docSize = document.size();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < left.lines.size() || j < right.lines.size()) {
    if (i < left.lines.size() && j < right.lines.size() && !marks.left[i] && !marks.right[j]) {
      ++i;
      ++j;
      continue;
    }
    const std::size_t i0 = i;
    const std::size_t j0 = j;
    while (i < left.lines.size() && marks.left[i]) ++i;
    while (j < right.lines.size() && marks.right[j]) ++j;
    std::size_t start = left.starts[i0];
    std::size_t end = left.starts[i];
    std::string with;
    for (std::size_t k = j0; k < j; ++k) {
      with.append(right.lines[k]);
      with.push_back('\n');
    }
    if (end > docSize) {
      // The run takes in the last line: the imagined LF after it is not in the document.
      end = docSize;
      if (start > docSize) {
        // Lines added after the last: they follow it after a real LF.
        start = docSize;
        with.pop_back();
        with.insert(with.begin(), '\n');
      } else if (!with.empty()) {
        with.pop_back();
      } else if (start > 0) {
        --start;  // the last lines removed: the LF before them goes too
      }
    }
    edits.Add(static_cast<long>(start), static_cast<long>(end), with);
  }
  return edits;
}

std::string_view DocumentBytes(const EditorComponent& editor) {
  return std::string_view(
      static_cast<const char*>(editor.SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER)),
      static_cast<std::size_t>(Sci(editor, Sb::SCI_GETLENGTH)));
}

void RewriteText(EditorComponent& editor, std::string_view text, std::size_t caret) {
  editor.ReplaceRanges(LineEdits(DocumentBytes(editor), text));
  Sci(editor, Sb::SCI_GOTOPOS, static_cast<long>(caret));
  Sci(editor, Sb::SCI_CHOOSECARETX);
}
