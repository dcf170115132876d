// Reads #if/#elif/#else/#endif lines and decides which branches the formatter keeps away from.
#include "formatter/preprocessor_branches.h"

#include <cctype>
#include <string>
#include <utility>

namespace formatter {
namespace {

enum class Condition { False, True, Unknown, Else };

struct Branch {
  std::size_t directive;  // index of its #if, #elif or #else token
  Condition condition;
};

// The directive's name ("if", "ifdef", "else"...) and the rest of its text, comments removed.
std::pair<std::string, std::string> Parse(std::string_view line) {
  std::string clean;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\n' || line[i + 1] == '\r')) {
      continue;
    }
    if (line.substr(i, 2) == "//") break;
    if (line.substr(i, 2) == "/*") {
      const std::size_t close = line.find("*/", i + 2);
      if (close == std::string_view::npos) break;
      clean.push_back(' ');
      i = close + 1;
      continue;
    }
    clean.push_back(IsBlank(line[i]) ? ' ' : line[i]);
  }
  std::size_t k = clean.find('#');
  k = k == std::string::npos ? clean.size() : k + 1;
  while (k < clean.size() && clean[k] == ' ') ++k;
  std::size_t nameEnd = k;
  while (nameEnd < clean.size() && std::isalpha(static_cast<unsigned char>(clean[nameEnd]))) {
    ++nameEnd;
  }
  std::string rest = clean.substr(nameEnd);
  const std::size_t first = rest.find_first_not_of(' ');
  const std::size_t last = rest.find_last_not_of(' ');
  rest = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
  return {clean.substr(k, nameEnd - k), rest};
}

Condition Evaluate(const std::string& expression) {
  if (expression == "0" || expression == "false" || expression == "(0)") return Condition::False;
  if (expression == "1" || expression == "true" || expression == "(1)") return Condition::True;
  return Condition::Unknown;
}

bool IsBracket(std::string_view token, std::string_view set) {
  return token.size() == 1 && set.find(token[0]) != std::string_view::npos;
}

// What the visible tokens between two indexes do to the brackets: the closers they lack
// openers for, then the openers they leave open. Empty for a balanced stretch.
std::string Effect(std::string_view text, const std::vector<Token>& tokens, std::size_t from,
                   std::size_t to) {
  std::string closers;
  std::string openers;
  for (std::size_t k = from; k < to; ++k) {
    const Token& t = tokens[k];
    if (t.hidden || t.kind != TokenKind::Code) continue;
    const std::string_view s = text.substr(t.begin, t.end - t.begin);
    if (IsBracket(s, "([{")) {
      openers.push_back(s[0]);
    } else if (IsBracket(s, ")]}")) {
      if (openers.empty()) {
        closers.push_back(s[0]);
      } else {
        openers.pop_back();
      }
    }
  }
  return closers + "|" + openers;
}

void Hide(std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k) tokens[k].hidden = true;
}

// Decides one complete group; `end` is the index of its #endif.
void Decide(std::string_view text, std::vector<Token>& tokens, const std::vector<Branch>& branches,
            std::size_t end) {
  std::vector<std::size_t> candidates;  // indexes into branches
  bool decided = false;
  for (std::size_t b = 0; b < branches.size(); ++b) {
    const std::size_t from = branches[b].directive + 1;
    const std::size_t to = b + 1 < branches.size() ? branches[b + 1].directive : end;
    if (decided || branches[b].condition == Condition::False) {
      Hide(tokens, from, to);
      continue;
    }
    candidates.push_back(b);
    if (branches[b].condition != Condition::Unknown) decided = true;
  }
  bool balanced = true;
  for (const std::size_t b : candidates) {
    const std::size_t from = branches[b].directive + 1;
    const std::size_t to = b + 1 < branches.size() ? branches[b + 1].directive : end;
    balanced = balanced && Effect(text, tokens, from, to) == "|";
  }
  if (balanced) return;
  for (std::size_t c = 1; c < candidates.size(); ++c) {
    const std::size_t b = candidates[c];
    Hide(tokens, branches[b].directive + 1,
         b + 1 < branches.size() ? branches[b + 1].directive : end);
  }
}

}  // namespace

void MarkHidden(std::string_view text, std::vector<Token>& tokens) {
  std::vector<std::vector<Branch>> open;  // the groups not yet closed, innermost last
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Directive || tokens[k].hidden) continue;
    const auto [name, rest] = Parse(text.substr(tokens[k].begin, tokens[k].end - tokens[k].begin));
    if (name == "if") {
      open.push_back({{k, Evaluate(rest)}});
    } else if (name == "ifdef" || name == "ifndef") {
      open.push_back({{k, Condition::Unknown}});
    } else if (open.empty()) {
      continue;  // a stray #elif, #else or #endif: the compiler will say so
    } else if (name == "elif") {
      open.back().push_back({k, Evaluate(rest)});
    } else if (name == "elifdef" || name == "elifndef") {
      open.back().push_back({k, Condition::Unknown});
    } else if (name == "else") {
      open.back().push_back({k, Condition::Else});
    } else if (name == "endif") {
      Decide(text, tokens, open.back(), k);
      open.pop_back();
    }
  }
}

}  // namespace formatter
