// Runs the library on the whole text, takes back only the lines asked for, and maps the caret.
#include "formatter/code_formatter.h"

#include <algorithm>
#include <vector>

#include "formatter/astyle_library.h"
#include "formatter/code_balance.h"
#include "formatter/format_error.h"

namespace formatter {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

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

std::size_t NonBlankCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsBlank(c); }));
}

// counts[j] = characters other than blanks on the lines before line j (j = 0..lines.size()).
std::vector<std::size_t> NonBlankBefore(const std::vector<std::string_view>& lines) {
  std::vector<std::size_t> counts(lines.size() + 1, 0);
  for (std::size_t j = 0; j < lines.size(); ++j)
    counts[j + 1] = counts[j] + NonBlankCount(lines[j]);
  return counts;
}

bool SameNonBlank(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && IsBlank(a[i])) ++i;
    while (j < b.size() && IsBlank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i] != b[j]) return false;
    ++i;
    ++j;
  }
}

// The line that holds the character other than a blank numbered `index` (0-based).
std::size_t LineOfNonBlank(const std::vector<std::size_t>& counts, std::size_t index) {
  const auto it = std::upper_bound(counts.begin(), counts.end(), index);
  return static_cast<std::size_t>(it - counts.begin()) - 1;
}

bool IsBlankLine(std::string_view line) { return NonBlankCount(line) == 0; }

// The lines [first, last] of `text` replaced by the lines of `formatted` that hold the same
// characters; the range grows while the formatter moved characters across one of its edges.
std::string TakeLines(std::string_view text, std::string_view formatted, std::size_t first,
                      std::size_t last) {
  const std::vector<std::string_view> before = SplitLines(text);
  const std::vector<std::string_view> after = SplitLines(formatted);
  last = std::min(last, before.size() - 1);
  while (first <= last && IsBlankLine(before[first])) ++first;
  while (last > first && IsBlankLine(before[last])) --last;
  if (first > last || IsBlankLine(before[first])) return std::string(text);
  const std::vector<std::size_t> countsBefore = NonBlankBefore(before);
  const std::vector<std::size_t> countsAfter = NonBlankBefore(after);
  std::size_t from = 0;
  std::size_t to = 0;
  for (;;) {
    const std::size_t a = countsBefore[first];
    const std::size_t b = countsBefore[last + 1];
    from = LineOfNonBlank(countsAfter, a);
    to = LineOfNonBlank(countsAfter, b - 1);
    const bool startFits = countsAfter[from] == a;
    const bool endFits = countsAfter[to + 1] == b;
    if (startFits && endFits) break;
    if (!startFits) {
      do --first;
      while (IsBlankLine(before[first]));
    }
    if (!endFits) {
      do ++last;
      while (IsBlankLine(before[last]));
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

}  // namespace

std::string StyleOptions(FormatStyle style) {
  const char* name = "allman";
  if (style == FormatStyle::KandR) name = "kr";
  if (style == FormatStyle::Java) name = "java";
  return std::string("style=") + name +
         " indent=spaces=4 keep-one-line-blocks keep-one-line-statements indent-col1-comments";
}

FormatResult FormatCode(const FormatRequest& request) {
  const std::string_view text = request.text;
  if (const auto problem = FindImbalance(text)) {
    throw FormatError("Код не выровнен: " + *problem + " Исправьте это и повторите.");
  }
  std::string formatted = RunArtisticStyle(text, StyleOptions(request.style));
  // Where the input gives it no clear line end (one line), the library falls back to the
  // system's own: CR LF on Windows. A text without CR gets none.
  if (text.find('\r') == std::string_view::npos) std::erase(formatted, '\r');
  // The text keeps its own ending: with or without a final line break.
  const bool endsWithBreak = !text.empty() && text.back() == '\n';
  if (!endsWithBreak && !formatted.empty() && formatted.back() == '\n') formatted.pop_back();
  if (endsWithBreak && (formatted.empty() || formatted.back() != '\n')) formatted.push_back('\n');

  FormatResult result;
  result.text = request.lines
                    ? TakeLines(text, formatted, request.lines->first, request.lines->second)
                    : std::move(formatted);
  if (!SameNonBlank(text, result.text)) {
    throw FormatError("Код не выровнен: выравнивание изменило бы не только отступы.");
  }
  result.changed = result.text != text;
  result.caret = MapCaret(text, std::min(request.caret, text.size()), result.text);
  return result;
}

std::size_t MapCaret(std::string_view before, std::size_t caret, std::string_view after) {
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

  // In `after`: just after the count-th character other than a blank.
  std::size_t p = 0;
  for (std::size_t seen = 0; seen < count && p < after.size(); ++p) {
    if (!IsBlank(after[p])) ++seen;
  }
  if (beforeCharacter) {
    while (p < after.size() && IsBlank(after[p])) ++p;
    return p;
  }
  for (std::size_t passed = 0; passed < breaks && p < after.size() && IsBlank(after[p]); ++p) {
    if (after[p] == '\n') ++passed;
  }
  return p;
}

}  // namespace formatter
