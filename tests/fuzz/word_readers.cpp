// /bin/sh word reading and the Windows C runtime's argument rules, as far as the quoting uses them.
#include "tests/fuzz/word_readers.h"

namespace fuzzmodel {
namespace {

// printf's format as the quoting writes it: \\ , \NNN (octal) and %% only.
std::optional<std::string> PrintfFormat(std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%') {
      if (i + 1 >= format.size() || format[i + 1] != '%') return std::nullopt;
      out += '%';
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= format.size()) return std::nullopt;
      if (format[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      unsigned value = 0;
      std::size_t digits = 0;
      while (digits < 3 && i + 1 + digits < format.size() && format[i + 1 + digits] >= '0' &&
             format[i + 1 + digits] <= '7') {
        value = value * 8 + static_cast<unsigned>(format[i + 1 + digits] - '0');
        ++digits;
      }
      if (digits == 0 || value > 0xFF) return std::nullopt;
      out += static_cast<char>(value);
      i += digits;
    } else {
      out += c;
    }
  }
  // Command substitution drops trailing line breaks.
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Reads a single-quoted piece starting after its opening quote; `i` ends after the closing one.
std::optional<std::string> SingleQuoted(std::string_view text, std::size_t& i) {
  const std::size_t end = text.find('\'', i);
  if (end == std::string_view::npos) return std::nullopt;
  std::string out(text.substr(i, end - i));
  i = end + 1;
  return out;
}

}  // namespace

std::optional<std::string> ShellWord(std::string_view text) {
  if (text.empty()) return std::nullopt;  // no word at all
  if (text.front() == '#' || text.front() == '~') return std::nullopt;
  std::string word;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      ++i;
      const auto piece = SingleQuoted(text, i);
      if (!piece) return std::nullopt;
      word += *piece;
    } else if (c == '\\') {
      if (i + 1 >= text.size() || text[i + 1] == '\n') return std::nullopt;
      word += text[i + 1];
      i += 2;
    } else if (c == '"') {
      // Only the form "$(printf '...')" is written inside double quotes.
      constexpr std::string_view kOpen = "\"$(printf '";
      if (text.substr(i, kOpen.size()) != kOpen) return std::nullopt;
      i += kOpen.size();
      // The format: single-quoted pieces joined by \' (written as '\'').
      std::string format;
      for (;;) {
        const auto piece = SingleQuoted(text, i);
        if (!piece) return std::nullopt;
        format += *piece;
        if (text.substr(i, 3) == "\\''") {
          format += '\'';
          i += 3;
          continue;
        }
        break;
      }
      if (text.substr(i, 2) != ")\"") return std::nullopt;
      i += 2;
      const auto printed = PrintfFormat(format);
      if (!printed) return std::nullopt;
      word += *printed;
    } else {
      constexpr std::string_view kSpecial = " \t\n|&;<>()$`*?[";
      if (kSpecial.find(c) != std::string_view::npos) return std::nullopt;
      word += c;
      ++i;
    }
  }
  return word;
}

std::optional<std::string> WindowsArgument(std::string_view text, bool batchLine) {
  std::string line;
  if (batchLine) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '%') {
        if (i + 1 >= text.size() || text[i + 1] != '%') return std::nullopt;
        line += '%';
        ++i;
        continue;
      }
      if (c == '"') quoted = !quoted;
      constexpr std::string_view kSpecial = "&|<>^()!";
      if (!quoted && kSpecial.find(c) != std::string_view::npos) return std::nullopt;
      if (c == '\r' || c == '\n') return std::nullopt;
      line += c;
    }
    text = line;
  }
  // The C runtime: blanks split outside quotes; 2n backslashes before a quote give n and
  // the quote toggles, 2n+1 give n and a literal quote; other backslashes are literal.
  std::string arg;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c == ' ' || c == '\t') && !quoted) return std::nullopt;  // a second argument
    any = true;
    if (c == '\\') {
      std::size_t n = 0;
      while (i + n < text.size() && text[i + n] == '\\') ++n;
      if (i + n < text.size() && text[i + n] == '"') {
        arg.append(n / 2, '\\');
        if (n % 2 == 1) {
          arg += '"';
          i += n + 1;
        } else {
          i += n;  // the quote is read next
        }
      } else {
        arg.append(n, '\\');
        i += n;
      }
    } else if (c == '"') {
      quoted = !quoted;
      ++i;
    } else {
      arg += c;
      ++i;
    }
  }
  if (!any || quoted) return std::nullopt;
  return arg;
}

}  // namespace fuzzmodel
