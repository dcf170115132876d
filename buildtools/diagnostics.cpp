// Reading gcc's message lines in either wording, and the result line of a build.
#include "buildtools/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdio>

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
  return std::stoi(std::string(digits));
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Diagnostic ParseDiagnostic(std::string_view rawLine) {
  const std::string_view line = TrimEnd(rawLine);
  Diagnostic d;
  // The earliest ": kind:" wins (a line may also begin with "kind:"); at one
  // position the longer word ("fatal error") comes first in the table.
  const KindWord* found = nullptr;
  std::size_t best = std::string_view::npos;
  bool atStart = false;
  for (const KindWord& k : kKindWords) {
    const std::string word(k.word);
    if (line.substr(0, word.size() + 1) == word + ":") {
      if (!atStart) found = &k;
      atStart = true;
      continue;
    }
    const std::size_t at = line.find(": " + word + ":");
    if (at != std::string_view::npos && at < best) {
      best = at;
      if (!atStart) found = &k;
    }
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
  for (std::string_view phrase : kLinkerErrors) {
    if (line.find(phrase) != std::string_view::npos) {
      d.kind = DiagnosticKind::Error;
      d.text = std::string(line);
      return d;
    }
  }
  return d;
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
