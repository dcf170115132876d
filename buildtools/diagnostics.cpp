// Reading gcc's message lines in either wording, and the result line of a build.
#include "buildtools/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/tool_text.h"

namespace buildtools {
namespace {

struct KindWord {
  std::string_view word;
  DiagnosticKind kind;
  bool fatal;
};

constexpr std::array<KindWord, 8> kKindWords{{
    {"fatal error", DiagnosticKind::Error, true},
    {"фатальная ошибка", DiagnosticKind::Error, true},
    {"error", DiagnosticKind::Error, false},
    {"ошибка", DiagnosticKind::Error, false},
    {"warning", DiagnosticKind::Warning, false},
    {"предупреждение", DiagnosticKind::Warning, false},
    {"note", DiagnosticKind::Note, false},
    {"замечание", DiagnosticKind::Note, false},
}};

// Linker messages without a "kind:" word that still mean the program was not built.
constexpr std::array<std::string_view, 4> kLinkerErrors{{
    "undefined reference to",
    "неопределённая ссылка на",
    "multiple definition of",
    "cannot open output file",
}};

bool IsDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Takes a trailing ":digits" off `place`; gives the number or 0.
int TakeNumber(std::string_view& place) {
  const auto colon = place.rfind(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view digits = place.substr(colon + 1);
  if (!IsDigits(digits)) return 0;
  place = place.substr(0, colon);
  int number = 0;
  for (char c : digits) number = number * 10 + (c - '0');
  return number;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
    s.remove_suffix(1);
  return s;
}

bool HasPlace(std::string_view before) {
  std::string_view place = before;
  return TakeNumber(place) > 0;
}

// A line of gcc's " | " margin: blanks, then a line number, "+++" or nothing,
// then " |" and the end, a blank, or a fix-it's "+" / "-".
bool IsMarginLine(std::string_view line, std::size_t& marginEnd) {
  if (line.empty() || line.front() != ' ') return false;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::size_t numberStart = i;
  if (line.substr(i, 3) == "+++") {
    i += 3;
  } else {
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  }
  if (i > numberStart) {
    if (line.substr(i, 2) != " |") return false;
    i += 2;
  } else {
    if (i >= line.size() || line[i] != '|') return false;
    ++i;
  }
  if (i < line.size() && line[i] != ' ' && line[i] != '+' && line[i] != '-') return false;
  marginEnd = std::min(i + 1, line.size());
  return true;
}

// A caret line of the older layout: blanks and the marks under the source.
bool IsCaretLine(std::string_view line) {
  bool mark = false;
  for (char c : line) {
    if (c == '^' || c == '~') {
      mark = true;
    } else if (c != ' ' && c != '\t' && c != '-' && c != '+' && c != '|') {
      return false;
    }
  }
  return mark;
}

// gcc's context lines, which may follow a message as a quote would.
bool IsContextLine(std::string_view line) {
  return line.substr(0, 3) == "In " || line.find(": In ") != std::string_view::npos ||
         line.find(": At ") != std::string_view::npos ||
         line.find(": В ") != std::string_view::npos || line.substr(0, 17) == "                 ";
}

}  // namespace

Diagnostic ParseDiagnostic(std::string_view rawLine) {
  const std::string_view line = TrimEnd(rawLine);
  Diagnostic d;
  // Every ": kind:" of the line; at one position the longer word ("fatal
  // error") comes first in the table. The earliest that follows a place wins,
  // else the earliest of all (a line may also begin with "kind:").
  const KindWord* found = nullptr;
  std::size_t best = std::string_view::npos;
  const KindWord* placed = nullptr;
  std::size_t bestPlaced = std::string_view::npos;
  bool atStart = false;
  const KindWord* startWord = nullptr;
  for (const KindWord& k : kKindWords) {
    const std::string_view word = k.word;
    if (startWord == nullptr && line.size() > word.size() && line.substr(0, word.size()) == word &&
        line[word.size()] == ':')
      startWord = &k;
    // ": word:" found as ": " + word, then checked for its colon.
    for (std::size_t at = line.find(": "); at != std::string_view::npos;
         at = line.find(": ", at + 1)) {
      if (line.substr(at + 2, word.size()) != word || at + 2 + word.size() >= line.size() ||
          line[at + 2 + word.size()] != ':')
        continue;
      if (at < best) best = at, found = &k;
      if (at < bestPlaced && HasPlace(line.substr(0, at))) bestPlaced = at, placed = &k;
      if (placed != nullptr && at > bestPlaced) break;
    }
  }
  if (placed != nullptr) {
    found = placed;
    best = bestPlaced;
  } else if (startWord != nullptr) {
    found = startWord;
    atStart = true;
  }
  if (found != nullptr) {
    std::size_t textStart = (atStart ? 0 : best + 2) + found->word.size() + 1;
    while (textStart < line.size() && line[textStart] == ' ') ++textStart;
    d.kind = found->kind;
    d.fatal = found->fatal;
    d.text = std::string(line.substr(std::min(textStart, line.size())));
    if (!atStart) {
      std::string_view place = line.substr(0, best);
      const int last = TakeNumber(place);
      if (last > 0) {
        const int before = TakeNumber(place);
        d.line = before > 0 ? before : last;
        d.column = before > 0 ? last : 0;
        d.file = std::string(place);
      }
    }
    return d;
  }
  if (IsLinkerError(line)) {
    d.kind = DiagnosticKind::Error;
    d.text = std::string(line);
  }
  return d;
}

bool IsLinkerError(std::string_view text) {
  for (std::string_view phrase : kLinkerErrors) {
    if (text.find(phrase) != std::string_view::npos) return true;
  }
  return false;
}

std::string StripTerminalCodes(std::string_view line) {
  if (line.find('\x1B') == std::string_view::npos) return std::string(line);
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '\x1B') {
      out += line[i++];
      continue;
    }
    ++i;
    if (i >= line.size()) break;
    if (line[i] == '[') {  // CSI: parameters and intermediates, then one final byte
      ++i;
      while (i < line.size() && (static_cast<unsigned char>(line[i]) < 0x40 ||
                                 static_cast<unsigned char>(line[i]) > 0x7E))
        ++i;
      if (i < line.size()) ++i;
    } else if (line[i] == ']') {  // OSC: up to BEL or ESC backslash
      ++i;
      while (i < line.size() && line[i] != '\x07' &&
             !(line[i] == '\x1B' && i + 1 < line.size() && line[i + 1] == '\\'))
        ++i;
      if (i < line.size()) i += line[i] == '\x07' ? 1 : 2;
    } else {
      ++i;  // a two-byte sequence
    }
  }
  return out;
}

MessageReader::Line MessageReader::Take(std::string_view rawLine) {
  const std::string raw = StripTerminalCodes(rawLine);
  Line out;
  std::size_t marginEnd = 0;
  if (IsMarginLine(raw, marginEnd)) {
    marginLayout_ = true;
    expectQuote_ = expectCaret_ = false;
    out.text = raw.substr(0, marginEnd) +
               platform::DecodeToolPiece(std::string_view(raw).substr(marginEnd),
                                         platform::ToolTextKind::Source);
    return out;
  }
  const bool quoteMayFollow = expectQuote_;
  const bool caretMayFollow = expectCaret_;
  expectQuote_ = expectCaret_ = false;
  if (caretMayFollow && IsCaretLine(raw)) {
    out.text = raw;
    return out;
  }
  // The structure is read on the raw bytes (its marks are ASCII); the place and
  // the text are then decoded each by what it holds.
  const Diagnostic rawDiagnostic = ParseDiagnostic(raw);
  const bool located = rawDiagnostic.kind != DiagnosticKind::None && rawDiagnostic.line > 0;
  if (quoteMayFollow && !located && !IsContextLine(raw)) {
    expectCaret_ = true;
    out.text = platform::DecodeToolPiece(raw, platform::ToolTextKind::Source);
    return out;
  }
  if (located) {
    const std::string_view place = std::string_view(raw).substr(0, rawDiagnostic.file.size());
    out.text = platform::DecodeToolPiece(place, platform::ToolTextKind::Name) +
               platform::DecodeToolPiece(std::string_view(raw).substr(place.size()),
                                         platform::ToolTextKind::Source);
  } else {
    out.text = platform::DecodeToolPiece(raw, platform::ToolTextKind::Name);
  }
  out.diagnostic = out.text == raw ? rawDiagnostic : ParseDiagnostic(out.text);
  expectQuote_ = !marginLayout_ && out.diagnostic.line > 0 && out.diagnostic.column > 0;
  return out;
}

std::string ResultLine(int errors, int warnings, double seconds, bool built) {
  if (!built) {
    return "Ошибок: " + std::to_string(errors) + ", предупреждений: " + std::to_string(warnings) +
           ". Программа не собрана.";
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds < 0 ? 0.0 : seconds);
  std::string t = time;
  for (char& c : t) {
    if (c == '.') c = ',';
  }
  return "Готово: ошибок " + std::to_string(errors) + ", предупреждений " +
         std::to_string(warnings) + " (" + t + " с)";
}

}  // namespace buildtools
