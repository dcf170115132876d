// Comparing outputs line by line or word by word, stopping at the first difference.
#include "testrun/compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "buildtools/cp866.h"
#include "buildtools/source_encoding.h"
#include "platform/codepage.h"

namespace testrun {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Word separators, looked up: the word modes test every byte.
constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) table[c] = true;
  return table;
}();
inline bool IsSpace(char c) { return kSpace[static_cast<unsigned char>(c)]; }

std::string_view DropTrailing(std::string_view s, bool (*drop)(char)) {
  std::size_t n = s.size();
  while (n > 0 && drop(s[n - 1])) --n;
  return s.substr(0, n);
}

// A line as the panel shows it: no CR, control characters as U+FFFD, at most
// kShownLineChars characters with "…" after a cut.
std::string Shown(std::string_view bytes, TextBytes kind) {
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  // Only the start can be shown; a CP866 byte is at most three UTF-8 bytes.
  bytes = bytes.substr(0, std::min(bytes.size(), 4 * kShownLineChars + 4));
  const std::string decoded = kind == TextBytes::Cp866 ? DecodeCp866(bytes) : std::string();
  const std::string_view line = kind == TextBytes::Cp866 ? std::string_view(decoded) : bytes;
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if ((byte & 0xC0) != 0x80 && chars++ == kShownLineChars) {
      out += "…";
      break;
    }
    if (byte < 0x20 && byte != '\t') {
      out += "\xEF\xBF\xBD";
    } else {
      out += line[i];
    }
  }
  return out;
}

// The actual side as compared: the bytes themselves, or CP866 bytes decoded to
// UTF-8 a piece at a time (a 100 MB output is never decoded whole). Blanks,
// line feeds and digits are the same bytes either way.
struct AsIs {
  std::string_view operator()(std::string_view piece) { return piece; }
};

class FromCp866 {
 public:
  std::string_view operator()(std::string_view piece) {
    unsigned char high = 0;
    for (const char c : piece) high |= static_cast<unsigned char>(c);
    if (high < 0x80) return piece;
    platform::DecodeSingleByteInto(piece, platform::CodePage::Cp866, decoded_);
    return decoded_;
  }

 private:
  std::string decoded_;
};

// The pieces between line feeds, one more than there are line feeds; no pieces
// in an empty text.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ > text_.size() || text_.empty()) return false;
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    return true;
  }
  std::size_t Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

template <class Decode>
Difference LineDifference(std::string_view expected, std::string_view actual, bool exact,
                          TextBytes kind, Decode decode) {
  if (!exact) {
    // Trailing empty lines, trailing blanks and a missing final line break do not count.
    expected = DropTrailing(expected, IsSpace);
    actual = DropTrailing(actual, IsSpace);
  }
  Lines e(expected), a(actual);
  std::string_view el, al;
  while (true) {
    const bool haveE = e.Next(el);
    const bool haveA = a.Next(al);
    if (!haveE && !haveA) return {};
    if (haveA) al = decode(al);
    if (haveE && haveA) {
      if (!exact) {
        el = DropTrailing(el, IsBlank);
        al = DropTrailing(al, IsBlank);
      }
      if (el == al) continue;
    }
    Difference d;
    d.equal = false;
    d.expectedLineNumber = d.actualLineNumber = std::max(e.Number(), a.Number());
    d.expectedEnded = !haveE;
    d.actualEnded = !haveA;
    if (haveE) d.expectedLine = Shown(el, kind);
    if (haveA) d.actualLine = Shown(al, kind);
    return d;
  }
}

// Words separated by white space, each with the line that holds it.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  bool Next(std::string_view& word) {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) {
      if (text_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
      }
      ++pos_;
    }
    if (pos_ == text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    word = text_.substr(start, pos_ - start);
    return true;
  }
  std::size_t LineNumber() const { return line_; }
  std::string_view CurrentLine() const {
    const std::size_t end = std::min(text_.find('\n', lineStart_), text_.size());
    return text_.substr(lineStart_, end - lineStart_);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

// A number as written: [sign] digits [. digits] [e|E [sign] digits], at least
// one digit before the exponent. `real` when it has a point or an exponent.
struct NumberShape {
  bool number = false;
  bool real = false;
};

NumberShape ShapeOf(std::string_view w) {
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  bool real = false;
  if (i < w.size() && w[i] == '.') {
    real = true;
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return {};
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    real = true;
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    if (digits() == 0) return {};
  }
  return {i == w.size(), real};
}

// An integer's sign and digits without leading zeros ("-0" is "0"), so that
// integers of any length compare exactly.
std::string_view IntegerDigits(std::string_view w, bool& negative) {
  negative = w[0] == '-';
  if (w[0] == '+' || w[0] == '-') w.remove_prefix(1);
  while (w.size() > 1 && w[0] == '0') w.remove_prefix(1);
  if (w == "0") negative = false;
  return w;
}

bool ParseReal(std::string_view word, double& value) {
  if (word[0] == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

bool NumbersMatch(std::string_view expected, std::string_view actual, double tolerance) {
  const NumberShape e = ShapeOf(expected);
  const NumberShape a = ShapeOf(actual);
  if (!e.number || !a.number) return false;
  if (!e.real && !a.real) {
    bool en = false, an = false;
    const std::string_view ed = IntegerDigits(expected, en);
    const std::string_view ad = IntegerDigits(actual, an);
    return en == an && ed == ad;
  }
  double x = 0, y = 0;
  if (!ParseReal(expected, x) || !ParseReal(actual, y)) return false;
  // As the judges' checkers do: within the tolerance absolutely, or relatively
  // to the expected value (the 1e-15 absorbs the rounding of the bounds).
  if (std::fabs(y - x) <= tolerance + 1e-15) return true;
  const double low = std::min(x * (1 - tolerance), x * (1 + tolerance));
  const double high = std::max(x * (1 - tolerance), x * (1 + tolerance));
  return y + 1e-15 >= low && y <= high + 1e-15;
}

namespace {

template <class Decode>
Difference WordDifference(std::string_view expected, std::string_view actual, bool numbers,
                          double tolerance, TextBytes kind, Decode decode) {
  Words e(expected), a(actual);
  std::string_view ew, aw;
  while (true) {
    const bool haveE = e.Next(ew);
    const bool haveA = a.Next(aw);
    if (!haveE && !haveA) return {};
    if (haveA) aw = decode(aw);
    if (haveE && haveA && (ew == aw || (numbers && NumbersMatch(ew, aw, tolerance)))) continue;
    Difference d;
    d.equal = false;
    d.expectedLineNumber = e.LineNumber();
    d.actualLineNumber = a.LineNumber();
    d.expectedEnded = !haveE;
    d.actualEnded = !haveA;
    if (haveE) d.expectedLine = Shown(e.CurrentLine(), kind);
    if (haveA) d.actualLine = Shown(decode(a.CurrentLine()), kind);
    return d;
  }
}

template <class Decode>
Difference Compare(std::string_view expected, std::string_view actual,
                   const CompareOptions& options, TextBytes kind, Decode decode) {
  switch (options.mode) {
    case CompareMode::Exact:
      return LineDifference(expected, actual, true, kind, decode);
    case CompareMode::Words:
      return WordDifference(expected, actual, false, 0, kind, decode);
    case CompareMode::Numbers:
      return WordDifference(expected, actual, true, options.tolerance, kind, decode);
    case CompareMode::Lines:
      break;
  }
  return LineDifference(expected, actual, false, kind, decode);
}

struct ModeNames {
  CompareMode mode;
  std::string_view name;
  std::string_view title;
};
constexpr ModeNames kModes[] = {
    {CompareMode::Lines, "lines", "строки"},
    {CompareMode::Exact, "exact", "точно"},
    {CompareMode::Words, "words", "по словам"},
    {CompareMode::Numbers, "numbers", "числа"},
};

}  // namespace

Difference CompareTexts(std::string_view expected, std::string_view actual,
                        const CompareOptions& options, TextBytes bytes) {
  return Compare(expected, actual, options, bytes, AsIs{});
}

Difference CompareOutput(std::string_view expectedFile, std::string_view outputCp866,
                         const CompareOptions& options) {
  if (DetectSourceEncoding(expectedFile) == SourceEncoding::Cp866) {
    return CompareTexts(expectedFile, outputCp866, options, TextBytes::Cp866);
  }
  // A UTF-8 file from elsewhere: the output is decoded rather than the file
  // encoded, so that a character CP866 lacks can never match a '?'.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (expectedFile.substr(0, kBom.size()) == kBom) expectedFile.remove_prefix(kBom.size());
  return Compare(expectedFile, outputCp866, options, TextBytes::Utf8, FromCp866{});
}

std::string_view ModeName(CompareMode mode) {
  for (const auto& m : kModes) {
    if (m.mode == mode) return m.name;
  }
  return kModes[0].name;
}

CompareMode ModeFromName(std::string_view name) {
  for (const auto& m : kModes) {
    if (m.name == name) return m.mode;
  }
  return CompareMode::Lines;
}

std::string_view ModeTitle(CompareMode mode) {
  for (const auto& m : kModes) {
    if (m.mode == mode) return m.title;
  }
  return kModes[0].title;
}

}  // namespace testrun
