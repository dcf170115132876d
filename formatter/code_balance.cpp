// Scans comments, literals, preprocessor lines and brackets to find text that cannot be indented.
#include "formatter/code_balance.h"

#include <vector>

namespace formatter {
namespace {

struct OpenBracket {
  char bracket;
  std::size_t line;
};

char Closer(char opener) {
  switch (opener) {
    case '(':
      return ')';
    case '[':
      return ']';
    default:
      return '}';
  }
}

// Whether the apostrophe at `at` stands inside a number (a token that begins with a digit).
bool InNumber(std::string_view text, std::size_t at) {
  std::size_t k = at;
  while (k > 0) {
    const char p = text[k - 1];
    const bool word = (p >= '0' && p <= '9') || (p >= 'a' && p <= 'z') || (p >= 'A' && p <= 'Z') ||
                      p == '_' || p == '\'';
    if (!word) break;
    --k;
  }
  return k < at && text[k] >= '0' && text[k] <= '9';
}

std::string AtLine(std::size_t line) { return "строка " + std::to_string(line); }

}  // namespace

std::optional<std::string> FindImbalance(std::string_view text) {
  std::vector<OpenBracket> open;
  std::size_t line = 1;
  bool lineStart = true;  // only blanks so far on this line
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#' && lineStart) {
      // A preprocessor line, continued by a backslash before the line break.
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
          ++line;
          ++i;
        } else if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
          break;  // a block comment after the directive is scanned as one
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t startLine = line;
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) {
        return "Комментарий /* не закрыт (" + AtLine(startLine) + ").";
      }
      for (std::size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end + 2;
      continue;
    }
    if (c == '\'' && InNumber(text, i)) {
      ++i;  // a digit separator, as in 1'000'000
      continue;
    }
    if (c == '"' && i > 0 && text[i - 1] == 'R') {
      // A raw string R"delim( ... )delim" ends only at its own closing sequence.
      const std::size_t paren = text.find('(', i);
      const std::size_t startLine = line;
      std::size_t end = std::string_view::npos;
      if (paren != std::string_view::npos) {
        const std::string closing = ")" + std::string(text.substr(i + 1, paren - i - 1)) + "\"";
        end = text.find(closing, paren);
        if (end != std::string_view::npos) end += closing.size();
      }
      if (end == std::string_view::npos) {
        return "Строка R\"(...)\" не закрыта (" + AtLine(startLine) + ").";
      }
      for (std::size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end;
      continue;
    }
    if (c == '"' || c == '\'') {
      const std::size_t startLine = line;
      ++i;
      bool closed = false;
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n) {
          if (text[i + 1] == '\n') ++line;
          i += 2;
          continue;
        }
        if (text[i] == c) {
          closed = true;
          ++i;
          break;
        }
        ++i;
      }
      if (!closed) {
        return std::string(c == '"' ? "Строка в кавычках \" не закрыта"
                                    : "Символ в апострофах ' не закрыт") +
               " (" + AtLine(startLine) + ").";
      }
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      open.push_back({c, line});
    } else if (c == ')' || c == ']' || c == '}') {
      if (open.empty()) {
        return std::string("Лишняя закрывающая скобка ") + c + " (" + AtLine(line) + ").";
      }
      if (Closer(open.back().bracket) != c) {
        return std::string("Скобка ") + open.back().bracket + " (" + AtLine(open.back().line) +
               ") закрыта скобкой " + c + " (" + AtLine(line) + ").";
      }
      open.pop_back();
    }
    ++i;
  }
  if (!open.empty()) {
    return std::string("Скобка ") + open.back().bracket + " не закрыта (" +
           AtLine(open.back().line) + ").";
  }
  return std::nullopt;
}

}  // namespace formatter
