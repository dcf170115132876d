// Walks the tokens for literals and comments left open and brackets that do not pair up.
#include "formatter/code_balance.h"

namespace formatter {
namespace {

// Keeps a stack of open brackets with their lines while going through the tokens in order, and
// returns a message at the first fault: a token left open, a closer without an opener, or a closer
// of the wrong kind. Brackets still on the stack at the end are reported last.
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

std::string Unclosed(TokenProblem problem, std::size_t line) {
  switch (problem) {
    case TokenProblem::OpenComment:
      return "Комментарий /* не закрыт (" + AtLine(line) + ").";
    case TokenProblem::OpenString:
      return "Строка в кавычках \" не закрыта (" + AtLine(line) + ").";
    case TokenProblem::OpenCharacter:
      return "Символ в апострофах ' не закрыт (" + AtLine(line) + ").";
    default:
      return "Строка R\"(...)\" не закрыта (" + AtLine(line) + ").";
  }
}

}  // namespace

std::string AtLine(std::size_t line) { return "строка " + std::to_string(line + 1); }

std::optional<std::string> FindImbalance(std::string_view text) {
  return FindImbalance(text, TokenizeWithBranches(text));
}

std::optional<std::string> FindImbalance(std::string_view text, const std::vector<Token>& tokens) {
  std::vector<OpenBracket> open;
  for (const Token& t : tokens) {
    // Hidden tokens are skipped before the problem test, so an unclosed literal in a hidden branch
    // is not reported.
    if (t.kind == TokenKind::Hidden) continue;
    if (t.problem != TokenProblem::None) return Unclosed(t.problem, t.firstLine);
    // Other kinds are passed over only after their problem has been tested; a bracket is a Code
    // token of one byte.
    if (t.kind != TokenKind::Code || t.end != t.begin + 1) continue;
    const char c = text[t.begin];
    if (c == '(' || c == '[' || c == '{') {
      open.push_back({c, t.firstLine});
    } else if (c == ')' || c == ']' || c == '}') {
      if (open.empty()) {
        return std::string("Лишняя закрывающая скобка ") + c + " (" + AtLine(t.firstLine) + ").";
      }
      if (Closer(open.back().bracket) != c) {
        return std::string("Скобка ") + open.back().bracket + " (" + AtLine(open.back().line) +
               ") закрыта скобкой " + c + " (" + AtLine(t.firstLine) + ").";
      }
      open.pop_back();
    }
  }
  // The innermost open bracket is named: for "( [" it is the "[".
  if (!open.empty()) {
    return std::string("Скобка ") + open.back().bracket + " не закрыта (" +
           AtLine(open.back().line) + ").";
  }
  return std::nullopt;
}

}  // namespace formatter
