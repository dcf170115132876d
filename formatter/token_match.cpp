// Compares the code tokens one by one and the comments apart, then checks where each comment
// stands.
#include "formatter/token_match.h"

#include <algorithm>

namespace formatter {
namespace {

std::string_view Bytes(std::string_view text, const Token& t) {
  return text.substr(t.begin, t.end - t.begin);
}

// Walks both strings with one cursor each, skipping blanks before each comparison, so a
// re-indented block comment still matches. Blanks inside words vanish too: "a b" equals "ab". When
// one side runs out, the other must have only blanks left.
bool SameApartFromBlanks(std::string_view x, std::string_view y) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < x.size() && IsBlank(x[i])) ++i;
    while (j < y.size() && IsBlank(y[j])) ++j;
    if (i == x.size() || j == y.size()) return i == x.size() && j == y.size();
    if (x[i] != y[j]) return false;
    ++i;
    ++j;
  }
}

// Splits one text's tokens into code and comments, keeping indexes into the full list. It holds a
// reference to that list, so the vector must outlive it.
struct Side {
  std::string_view text;
  const std::vector<Token>& tokens;
  std::vector<std::size_t> code;        // indexes of the tokens other than comments
  std::vector<std::size_t> comments;    // indexes of the comments
  std::vector<std::size_t> codeBefore;  // per comment: how many code tokens precede it

  Side(std::string_view t, const std::vector<Token>& list) : text(t), tokens(list) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (tokens[k].kind == TokenKind::Comment) {
        comments.push_back(k);
        codeBefore.push_back(code.size());
      } else {
        code.push_back(k);
      }
    }
  }
};

// Code tokens must match byte for byte under either check. LiteralCheck::Kind relaxes the rest to
// a comparison of kinds, and there a Hidden token of `a` may also pair with a Directive of `b`,
// but not the other way round.
bool SameCode(const Side& a, const Token& x, const Side& b, const Token& y, LiteralCheck check) {
  const bool bytesEqual = Bytes(a.text, x) == Bytes(b.text, y);
  switch (x.kind) {
    case TokenKind::Code:
      return y.kind == TokenKind::Code && bytesEqual;
    case TokenKind::Hidden:
      if (check == LiteralCheck::Kind)
        return y.kind == TokenKind::Hidden || y.kind == TokenKind::Directive;
      return y.kind == TokenKind::Hidden && bytesEqual;
    default:
      return y.kind == x.kind && (check == LiteralCheck::Kind || bytesEqual);
  }
}

// `codeIndex` counts within side.code, not within the full token list.
bool IsBrace(const Side& side, std::size_t codeIndex) {
  const Token& t = side.tokens[side.code[codeIndex]];
  const std::string_view s = Bytes(side.text, t);
  return t.kind == TokenKind::Code && (s == "{" || s == "}");
}

}  // namespace

TokenMatch MatchTokens(std::string_view first, const std::vector<Token>& a, std::string_view second,
                       const std::vector<Token>& b, LiteralCheck check) {
  const Side x(first, a);
  const Side y(second, b);
  TokenMatch match;
  // Ends the match at a token of `a`, reporting its first line and an empty map. An index of
  // a.size() means `b` has tokens left over, so the last line of `a` is reported, or 0 if it has
  // none.
  const auto part = [&](std::size_t token) {
    match.partLine = token < a.size() ? a[token].firstLine : (a.empty() ? 0 : a.back().lastLine);
    match.map.clear();
    return match;
  };
  const std::size_t codes = std::min(x.code.size(), y.code.size());
  for (std::size_t k = 0; k < codes; ++k) {
    if (!SameCode(x, a[x.code[k]], y, b[y.code[k]], check)) return part(x.code[k]);
  }
  if (x.code.size() != y.code.size()) {
    return part(codes < x.code.size() ? x.code[codes] : a.size());
  }
  const std::size_t comments = std::min(x.comments.size(), y.comments.size());
  for (std::size_t k = 0; k < comments; ++k) {
    const Token& cx = a[x.comments[k]];
    if (!SameApartFromBlanks(Bytes(first, cx), Bytes(second, b[y.comments[k]]))) {
      return part(x.comments[k]);
    }
    // Only braces may have moved across the comment.
    std::size_t from = std::min(x.codeBefore[k], y.codeBefore[k]);
    // With "if (a) // c" and "{" on the next line, 4 code tokens precede the comment; in "if (a) {
    // // c" 5 do. Only code token 4, the brace, is then checked. Looking in `x` is enough because
    // the code sequences already matched.
    const std::size_t to = std::max(x.codeBefore[k], y.codeBefore[k]);
    for (; from < to; ++from) {
      if (!IsBrace(x, from)) return part(x.comments[k]);
    }
  }
  if (x.comments.size() != y.comments.size()) {
    return part(comments < x.comments.size() ? x.comments[comments] : a.size());
  }
  // Code and comments together cover every index of `a`, so no entry stays unset. The map need not
  // be increasing: in the example above tokens 4 and 5 map to 5 and 4.
  match.map.resize(a.size());
  for (std::size_t k = 0; k < x.code.size(); ++k) match.map[x.code[k]] = y.code[k];
  for (std::size_t k = 0; k < x.comments.size(); ++k) match.map[x.comments[k]] = y.comments[k];
  return match;
}

}  // namespace formatter
