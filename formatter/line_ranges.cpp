// Lines and caret places carried from a text to its formatted form through their paired tokens.
#include "formatter/line_ranges.h"

#include <algorithm>

namespace formatter {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// Per line j (and one past the last): how many tokens start before it, and whether a token
// that started before it runs on into it.
struct LineTokens {
  std::vector<std::size_t> startsBefore;
  std::vector<bool> inside;

  LineTokens(const std::vector<Token>& tokens, std::size_t lines)
      : startsBefore(lines + 1, 0), inside(lines + 1, false) {
    std::size_t k = 0;
    for (std::size_t j = 0; j <= lines; ++j) {
      while (k < tokens.size() && tokens[k].firstLine < j) ++k;
      startsBefore[j] = k;
    }
    for (const Token& t : tokens) {
      for (std::size_t j = t.firstLine + 1; j <= t.lastLine && j <= lines; ++j) inside[j] = true;
    }
  }
};

// Characters other than blanks before each token (and in all, as the last entry).
std::vector<std::size_t> NonBlankBefore(std::string_view text, const std::vector<Token>& tokens) {
  std::vector<std::size_t> counts(tokens.size() + 1, 0);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string_view s = text.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    counts[k + 1] = counts[k] + static_cast<std::size_t>(std::count_if(
                                    s.begin(), s.end(), [](char c) { return !IsBlank(c); }));
  }
  return counts;
}

// The offset of the character other than a blank numbered `index` (0-based), or the size.
std::size_t NonBlankAt(std::string_view text, std::size_t index) {
  for (std::size_t p = 0, seen = 0; p < text.size(); ++p) {
    if (IsBlank(text[p])) continue;
    if (seen++ == index) return p;
  }
  return text.size();
}

}  // namespace

std::string TakeLines(std::string_view text, const std::vector<Token>& a,
                      std::string_view formatted, const std::vector<Token>& b,
                      const std::vector<std::size_t>& map, std::size_t first, std::size_t last) {
  const std::vector<std::string_view> before = SplitLines(text);
  const std::vector<std::string_view> after = SplitLines(formatted);
  last = std::min(last, before.size() - 1);
  while (first <= last && IsBlankLine(before[first])) ++first;
  while (last > first && IsBlankLine(before[last])) --last;
  if (first > last || IsBlankLine(before[first]) || a.empty()) return std::string(text);
  const LineTokens linesA(a, before.size());
  const LineTokens linesB(b, after.size());
  // prefixFits[c]: the first c tokens of `text` are the first c of `formatted`.
  std::vector<bool> prefixFits(a.size() + 1, true);
  for (std::size_t c = 1, highest = 0; c <= a.size(); ++c) {
    highest = std::max(highest, map[c - 1]);
    prefixFits[c] = highest == c - 1;
  }
  std::size_t from = 0;
  std::size_t to = 0;
  for (;;) {
    const std::size_t start = linesA.startsBefore[first];
    const std::size_t end = linesA.startsBefore[last + 1];
    bool startFits = !linesA.inside[first] && prefixFits[start] && start < b.size();
    if (startFits) {
      from = b[start].firstLine;
      startFits = linesB.startsBefore[from] == start && !linesB.inside[from];
    }
    bool endFits = !linesA.inside[last + 1] && prefixFits[end] && end > start;
    if (endFits) {
      to = b[end - 1].lastLine;
      endFits = linesB.startsBefore[to + 1] == end && !linesB.inside[to + 1];
    }
    if (startFits && endFits) break;
    if ((!startFits && first == 0) || (!endFits && last + 1 == before.size())) {
      // Cannot happen with paired tokens; the whole formatted text is then the safe answer.
      first = 0;
      last = before.size() - 1;
      from = 0;
      to = after.size() - 1;
      break;
    }
    if (!startFits) {
      do --first;
      while (first > 0 && IsBlankLine(before[first]));
    }
    if (!endFits) {
      do ++last;
      while (last + 1 < before.size() && IsBlankLine(before[last]));
    }
  }
  std::string out;
  out.reserve(text.size() + formatted.size() / 8);
  for (std::size_t j = 0; j < first; ++j) {
    out.append(before[j]);
    out.push_back('\n');
  }
  for (std::size_t j = from; j <= to; ++j) {
    out.append(after[j]);
    if (j < to) out.push_back('\n');
  }
  for (std::size_t j = last + 1; j < before.size(); ++j) {
    out.push_back('\n');
    out.append(before[j]);
  }
  return out;
}

std::size_t MapCaretByTokens(std::string_view before, const std::vector<Token>& a,
                             std::size_t caret, std::string_view after, const std::vector<Token>& b,
                             const std::vector<std::size_t>& map) {
  caret = std::min(caret, before.size());
  std::size_t count = 0;    // characters other than blanks before the caret
  std::size_t lastEnd = 0;  // just after the last of them
  for (std::size_t i = 0; i < caret; ++i) {
    if (!IsBlank(before[i])) {
      ++count;
      lastEnd = i + 1;
    }
  }
  std::size_t breaks = 0;  // line breaks between that character and the caret
  for (std::size_t i = lastEnd; i < caret; ++i) breaks += before[i] == '\n';
  std::size_t next = caret;
  while (next < before.size() && (before[next] == ' ' || before[next] == '\t')) ++next;
  const bool beforeCharacter = next < before.size() && !IsBlank(before[next]);

  const std::vector<std::size_t> countsA = NonBlankBefore(before, a);
  const std::vector<std::size_t> countsB = NonBlankBefore(after, b);
  // The number in `after` of the character numbered `index` in `before`.
  const auto carry = [&](std::size_t index) {
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(countsA.begin(), countsA.end(), index) -
                                 countsA.begin()) -
        1;
    if (k >= a.size()) return countsB.back() + (index - countsA.back());
    return countsB[map[k]] + (index - countsA[k]);
  };
  if (beforeCharacter) return NonBlankAt(after, carry(count));
  std::size_t p = count == 0 ? 0 : std::min(after.size(), NonBlankAt(after, carry(count - 1)) + 1);
  for (std::size_t passed = 0; passed < breaks && p < after.size() && IsBlank(after[p]); ++p) {
    if (after[p] == '\n') ++passed;
  }
  return p;
}

}  // namespace formatter
