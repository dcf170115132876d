// Many replacements in one document, carried out as a few large edits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Replacements of byte ranges of a document, in ascending order and not overlapping. The new
// texts are kept one after another in one buffer, so that half a million of them cost two
// allocations, not half a million.
class RangeEdits {
 public:
  struct Edit {
    long start = 0;  // the bytes [start, end) of the document...
    long end = 0;
    std::size_t from = 0;  // ...become bytes()[from, from + length)
    std::size_t length = 0;
  };

  // `start` must not be below the end of the edit added before.
  void Add(long start, long end, std::string_view with);
  const std::vector<Edit>& Edits() const { return edits_; }
  std::string_view With(const Edit& edit) const {
    return std::string_view(bytes_).substr(edit.from, edit.length);
  }
  bool Empty() const { return edits_.empty(); }

 private:
  std::vector<Edit> edits_;
  std::string bytes_;
};

// The edits in parts of at most `perPart` edits each, in order.
std::vector<RangeEdits> SplitEdits(const RangeEdits& edits, std::size_t perPart);

// One edit as the editor carries it out.
struct EditPiece {
  long start = 0;
  long end = 0;
  std::string bytes;
};

// The edits as at most `maxPieces` pieces: each piece joins neighbouring edits
// with the unchanged document bytes between them. Every edit is a
// scroll-and-undo record for the editor, so thousands of small ones cost far
// more than a few hundred large ones.
std::vector<EditPiece> JoinEdits(std::string_view document, const RangeEdits& edits,
                                 std::size_t maxPieces);

// The lines the edits change, as (first, last) 0-based lines of the document
// after the edits, ascending and not touching one another. A line with no edit
// stays out, however the edits are joined.
std::vector<std::pair<long, long>> ChangedLines(std::string_view document, const RangeEdits& edits);
