// Comparing outputs line by line or word by word, stopping at the first difference.
#include "testrun/compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>

#include "buildtools/cp866.h"
#include "buildtools/source_encoding.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "testrun/path_text.h"

namespace testrun {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The length of the bytes without a UTF-8 sequence cut off at their end.
std::size_t WholeUtf8(std::string_view bytes) {
  std::size_t back = 0;
  while (back < 3 && back < bytes.size() &&
         (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && length > back + 1) return bytes.size() - 1 - back;
  }
  return bytes.size();
}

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

// A text read piece by piece: a view of text in memory, or a file read a block
// at a time, of which only the current line and what follows it are held.
class Cursor {
 public:
  using Reader = std::function<std::size_t(char* into, std::size_t room)>;
  explicit Cursor(std::string_view text) : view_(text) {}
  // `first`: bytes already read from the start of the file.
  Cursor(Reader read, std::string first)
      : buffer_(std::move(first)), read_(std::move(read)), end_(false) {
    view_ = buffer_;
  }

  // The pieces between line feeds, one more than there are line feeds; no
  // pieces in an empty text. A CR before the line feed is dropped. The piece
  // stays valid until the next call.
  bool NextLine(std::string_view& line) {
    if (done_) return false;
    lineStart_ = pos_;
    std::size_t from = pos_;
    while (true) {
      const std::size_t lf = view_.find('\n', from);
      if (lf != std::string_view::npos) {
        line = view_.substr(lineStart_, lf - lineStart_);
        pos_ = lf + 1;
        any_ = true;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
      }
      from = view_.size();
      std::size_t shift = 0;
      if (!More(shift)) break;
      from -= shift;
    }
    done_ = true;
    if (!any_ && lineStart_ == view_.size()) return false;
    line = view_.substr(lineStart_);
    pos_ = view_.size();
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

  // Words separated by white space; LineNumber() and CurrentLine() tell the
  // line that holds the last one.
  bool NextWord(std::string_view& word) {
    if (line_ == 0) line_ = 1;
    while (true) {
      while (pos_ < view_.size() && IsSpace(view_[pos_])) {
        if (view_[pos_] == '\n') {
          ++line_;
          lineStart_ = pos_ + 1;
        }
        ++pos_;
      }
      if (pos_ < view_.size()) break;
      std::size_t shift = 0;
      if (!More(shift)) return false;
    }
    std::size_t start = pos_;
    while (true) {
      while (pos_ < view_.size() && !IsSpace(view_[pos_])) ++pos_;
      std::size_t shift = 0;
      if (pos_ < view_.size() || !More(shift)) break;
      start -= shift;
    }
    word = view_.substr(start, pos_ - start);
    return true;
  }

  std::size_t LineNumber() const { return line_; }

  // The start of the line that holds the last word, as much as can be shown.
  std::string_view CurrentLine() {
    constexpr std::size_t kEnough = 4 * kShownLineChars + 8;
    while (true) {
      const std::size_t lf = view_.find('\n', lineStart_);
      if (lf != std::string_view::npos) return view_.substr(lineStart_, lf - lineStart_);
      std::size_t shift = 0;
      if (view_.size() - lineStart_ >= kEnough || !More(shift)) break;
    }
    return view_.substr(lineStart_, std::min(view_.size() - lineStart_, kEnough));
  }

 private:
  // Reads another block after what is held, dropping what lies before the
  // current line; `shift` says by how much positions moved. False at the end.
  bool More(std::size_t& shift) {
    shift = 0;
    if (end_) return false;
    shift = std::min(pos_, lineStart_);
    buffer_.erase(0, shift);
    pos_ -= shift;
    lineStart_ -= shift;
    const std::size_t held = buffer_.size();
    buffer_.resize(held + kBlock);
    const std::size_t got = read_(buffer_.data() + held, kBlock);
    buffer_.resize(held + got);
    view_ = buffer_;
    if (got == 0) end_ = true;
    return got > 0;
  }

  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string_view view_;
  std::string buffer_;
  Reader read_;
  bool end_ = true;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  std::size_t line_ = 0;
  bool any_ = false;
  bool done_ = false;
};

bool Blank(std::string_view piece) { return DropTrailing(piece, IsSpace).empty(); }

// True when every line left in the text is blank (it has really ended).
bool RestBlank(Cursor& text) {
  std::string_view line;
  while (text.NextLine(line)) {
    if (!Blank(line)) return false;
  }
  return true;
}

template <class Decode>
Difference LineDifference(Cursor& e, Cursor& a, bool exact, TextBytes kind, Decode decode) {
  std::string_view el, al;
  while (true) {
    bool haveE = e.NextLine(el);
    bool haveA = a.NextLine(al);
    if (haveA) al = decode(al);
    if (!exact) {
      // Trailing blanks do not count, nor do blank lines at the end (nor a
      // missing final line break): a side with only blank lines left has ended.
      el = DropTrailing(el, IsBlank);
      al = DropTrailing(al, IsBlank);
      if (haveE != haveA) {
        Cursor& rest = haveE ? e : a;
        std::string_view& line = haveE ? el : al;
        while (Blank(line)) {
          if (!rest.NextLine(line)) return {};
          line = DropTrailing(haveE ? line : decode(line), IsBlank);
        }
      }
    }
    if (!haveE && !haveA) return {};
    if (haveE && haveA && el == al) continue;
    Difference d;
    d.equal = false;
    d.expectedLineNumber = d.actualLineNumber = std::max(e.LineNumber(), a.LineNumber());
    if (haveE) d.expectedLine = Shown(el, kind);
    if (haveA) d.actualLine = Shown(al, kind);
    if (!exact && haveE && haveA) {
      if (Blank(el) && RestBlank(e)) {
        haveE = false;
        d.expectedLine.clear();
      } else if (Blank(al) && RestBlank(a)) {
        haveA = false;
        d.actualLine.clear();
      }
    }
    d.expectedEnded = !haveE;
    d.actualEnded = !haveA;
    return d;
  }
}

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
Difference WordDifference(Cursor& e, Cursor& a, bool numbers, double tolerance, TextBytes kind,
                          Decode decode) {
  std::string_view ew, aw;
  while (true) {
    const bool haveE = e.NextWord(ew);
    const bool haveA = a.NextWord(aw);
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
Difference Compare(Cursor& expected, Cursor& actual, const CompareOptions& options, TextBytes kind,
                   Decode decode) {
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
  Cursor e(expected), a(actual);
  return Compare(e, a, options, bytes, AsIs{});
}

Difference CompareOutput(std::string_view expectedFile, std::string_view outputCp866,
                         const CompareOptions& options) {
  Cursor a(outputCp866);
  if (DetectSourceEncoding(expectedFile) == SourceEncoding::Cp866) {
    Cursor e(expectedFile);
    return Compare(e, a, options, TextBytes::Cp866, AsIs{});
  }
  // A UTF-8 file from elsewhere: the output is decoded rather than the file
  // encoded, so that a character CP866 lacks can never match a '?'.
  if (expectedFile.starts_with(kBom)) expectedFile.remove_prefix(kBom.size());
  Cursor e(expectedFile);
  return Compare(e, a, options, TextBytes::Utf8, FromCp866{});
}

Difference CompareOutputFile(const std::string& expectedFile, std::string_view outputCp866,
                             const CompareOptions& options) {
  std::ifstream in(PathOf(expectedFile), std::ios::binary);
  if (!in) throw platform::FileError(platform::OpenFileMessage(expectedFile, "нет доступа"));
  const Cursor::Reader read = [&](char* into, std::size_t room) -> std::size_t {
    in.read(into, static_cast<std::streamsize>(room));
    if (in.bad()) {
      throw platform::FileError(platform::OpenFileMessage(expectedFile, "ошибка чтения"));
    }
    return static_cast<std::size_t>(in.gcount());
  };
  // The code page is told from the start of the file: up to its first
  // non-ASCII bytes and well beyond them, cut between whole characters.
  std::string first;
  std::size_t firstHigh = std::string::npos;
  constexpr std::size_t kStep = 64 * 1024;
  // A file of plain ASCII for megabytes is taken as CP866 (no byte then differs).
  constexpr std::size_t kAsciiEnough = std::size_t{4} << 20;
  while (firstHigh == std::string::npos ? first.size() < kAsciiEnough
                                        : first.size() < firstHigh + kStep) {
    const std::size_t held = first.size();
    first.resize(held + kStep);
    const std::size_t got = read(first.data() + held, kStep);
    first.resize(held + got);
    if (firstHigh == std::string::npos) {
      const auto high = std::find_if(first.begin() + static_cast<std::ptrdiff_t>(held), first.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      if (high != first.end()) firstHigh = static_cast<std::size_t>(high - first.begin());
    }
    if (got < kStep) break;
  }
  const std::string_view sample(first.data(), WholeUtf8(first));
  Cursor a(outputCp866);
  if (DetectSourceEncoding(sample) == SourceEncoding::Cp866) {
    Cursor e(read, std::move(first));
    return Compare(e, a, options, TextBytes::Cp866, AsIs{});
  }
  if (first.starts_with(kBom)) first.erase(0, kBom.size());
  Cursor e(read, std::move(first));
  return Compare(e, a, options, TextBytes::Utf8, FromCp866{});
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
