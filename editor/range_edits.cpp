// Many replacements in one document, carried out as a few large edits.
#include "editor/range_edits.h"

#include <algorithm>

void RangeEdits::Add(long start, long end, std::string_view with) {
  // The buffer's size is read before the append, so it is the offset where this edit's text will
  // begin.
  edits_.push_back({start, end, bytes_.size(), with.size()});
  bytes_.append(with);
}

// Positions are copied unchanged, so each part still refers to the document as it was before any
// of the edits. Five edits with perPart 2 give parts of 2, 2 and 1; no edits give no parts.
std::vector<RangeEdits> SplitEdits(const RangeEdits& edits, std::size_t perPart) {
  std::vector<RangeEdits> parts;
  perPart = std::max<std::size_t>(perPart, 1);
  const auto& all = edits.Edits();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i % perPart == 0) parts.emplace_back();
    parts.back().Add(all[i].start, all[i].end, edits.With(all[i]));
  }
  return parts;
}

std::vector<EditPiece> JoinEdits(std::string_view document, const RangeEdits& edits,
                                 std::size_t maxPieces) {
  const auto& all = edits.Edits();
  // Edits per piece, rounded up: 1000 edits in at most 300 pieces make groups of 4, hence 250
  // pieces. maxPieces must be above 0. The lower limit of 1 keeps the division below valid when
  // there are no edits.
  const std::size_t group = std::max<std::size_t>(1, (all.size() + maxPieces - 1) / maxPieces);
  std::vector<EditPiece> pieces;
  pieces.reserve((all.size() + group - 1) / group);
  for (std::size_t i = 0; i < all.size(); i += group) {
    const std::size_t last = std::min(i + group, all.size()) - 1;
    EditPiece piece{all[i].start, all[last].end, {}};
    // Adds up the new texts and the gaps between them first, so the piece's buffer is reserved
    // once.
    std::size_t size = 0;
    for (std::size_t j = i; j <= last; ++j) {
      size += all[j].length;
      if (j < last) size += static_cast<std::size_t>(all[j + 1].start - all[j].end);
    }
    piece.bytes.reserve(size);
    for (std::size_t j = i; j <= last; ++j) {
      piece.bytes.append(edits.With(all[j]));
      if (j < last) {
        piece.bytes.append(
            document.substr(static_cast<std::size_t>(all[j].end),
                            static_cast<std::size_t>(all[j + 1].start - all[j].end)));
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<std::pair<long, long>> ChangedLines(std::string_view document,
                                                const RangeEdits& edits) {
  const auto breaks = [](std::string_view bytes) {
    return static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
  };
  std::vector<std::pair<long, long>> lines;
  long line = 0;  // the line, after the edits, at `at`
  std::size_t at = 0;
  for (const auto& edit : edits.Edits()) {
    const auto start = static_cast<std::size_t>(edit.start);
    // Only LFs of unchanged and new text are counted, never those of replaced bytes, so the
    // numbers fit the document after the edits.
    line += breaks(document.substr(at, start - at));
    const long first = line;
    line += breaks(edits.With(edit));
    at = static_cast<std::size_t>(edit.end);
    if (!lines.empty() && lines.back().second + 1 >= first) {
      lines.back().second = std::max(lines.back().second, line);
    } else {
      lines.emplace_back(first, line);
    }
  }
  return lines;
}
