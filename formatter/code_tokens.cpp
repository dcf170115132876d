// The formatter's lexer: a light C/C++ tokenizer that never refuses and keeps every byte.
#include "formatter/code_tokens.h"

#include <array>

#include "formatter/preprocessor_branches.h"

namespace formatter {
namespace {

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || u >= 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Operators of more than one character, longest first, so that "a++" and "a+ +" differ.
constexpr std::array<std::string_view, 27> kOperators = {
    ">>=", "<<=", "<=>", "->*", "...", "::", "->", "++", "--", "<<", ">>", "<=", ">=", "==",
    "!=",  "&&",  "||",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^=", "##", ".*"};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    tokens.reserve(text_.size() / 4);
    bool lineStart = true;  // only blanks so far on this line
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
        lineBegin_ = i_;
        lineStart = true;
        continue;
      }
      if (IsBlank(c)) {
        ++i_;
        continue;
      }
      Token token;
      token.begin = i_;
      token.firstLine = line_;
      if (c == '#' && lineStart) {
        token.kind = TokenKind::Directive;
        token.begin = lineBegin_;
        Directive();
      } else {
        Other(token);
      }
      lineStart = false;
      token.end = i_;
      token.lastLine = line_;
      tokens.push_back(token);
    }
    return tokens;
  }

 private:
  bool At(std::size_t k, char c) const { return k < text_.size() && text_[k] == c; }
  bool ContinuesLine(std::size_t k) const {
    // A backslash that joins the next line: before LF or CR LF.
    return At(k, '\\') && (At(k + 1, '\n') || (At(k + 1, '\r') && At(k + 2, '\n')));
  }
  // Moves past the byte at i_, counting a line break.
  void Step() {
    if (text_[i_] == '\n') ++line_;
    ++i_;
  }

  // To the end of the logical line: comments, literals and continuations taken in.
  void Directive() {
    while (i_ < text_.size() && text_[i_] != '\n') {
      if (ContinuesLine(i_)) {
        while (text_[i_] != '\n') ++i_;
        Step();
      } else if (At(i_, '/') && At(i_ + 1, '*')) {
        Token ignored;
        BlockComment(ignored);
      } else if (At(i_, '/') && At(i_ + 1, '/')) {
        LineComment();
      } else if (text_[i_] == '"' || text_[i_] == '\'') {
        Token ignored;
        Quoted(ignored, text_[i_]);
      } else {
        ++i_;
      }
    }
    // The line break itself is not part of the directive; trailing CR is.
  }

  void LineComment() {
    while (i_ < text_.size() && text_[i_] != '\n') {
      if (ContinuesLine(i_)) {
        while (text_[i_] != '\n') ++i_;
      }
      Step();
    }
  }

  void BlockComment(Token& token) {
    const std::size_t close = text_.find("*/", i_ + 2);
    const std::size_t end = close == std::string_view::npos ? text_.size() : close + 2;
    if (close == std::string_view::npos) token.problem = TokenProblem::OpenComment;
    while (i_ < end) Step();
  }

  // From the opening quote at i_ to the closing one, or to the line's end.
  void Quoted(Token& token, char quote) {
    ++i_;
    while (i_ < text_.size() && text_[i_] != '\n') {
      if (text_[i_] == '\\' && i_ + 1 < text_.size()) {
        ++i_;
        if (ContinuesLine(i_ - 1) && text_[i_] == '\r') ++i_;
        Step();
        continue;
      }
      if (text_[i_] == quote) {
        ++i_;
        return;
      }
      ++i_;
    }
    // The line break ends an unclosed literal; the break stays out of it.
    if (i_ > 0 && text_[i_ - 1] == '\r') --i_;
    token.problem = quote == '"' ? TokenProblem::OpenString : TokenProblem::OpenCharacter;
  }

  // R"delim( ... )delim" from the quote at i_.
  void RawString(Token& token) {
    const std::size_t paren = text_.find('(', i_);
    std::size_t end = std::string_view::npos;
    if (paren != std::string_view::npos && paren - i_ <= 17) {
      const std::string closing = ")" + std::string(text_.substr(i_ + 1, paren - i_ - 1)) + "\"";
      end = text_.find(closing, paren);
      if (end != std::string_view::npos) end += closing.size();
    }
    if (end == std::string_view::npos) {
      token.problem = TokenProblem::OpenRawString;
      end = text_.size();
    }
    while (i_ < end) Step();
  }

  void Other(Token& token) {
    const char c = text_[i_];
    if (c == '/' && At(i_ + 1, '/')) {
      token.kind = TokenKind::Comment;
      LineComment();
      // A comment ends before its line break (and the CR of a CR LF).
      if (i_ > token.begin && text_[i_ - 1] == '\r') --i_;
      return;
    }
    if (c == '/' && At(i_ + 1, '*')) {
      token.kind = TokenKind::Comment;
      BlockComment(token);
      return;
    }
    if (c == '"' || c == '\'') {
      token.kind = TokenKind::Literal;
      Quoted(token, c);
      return;
    }
    if (IsDigit(c) || (c == '.' && i_ + 1 < text_.size() && IsDigit(text_[i_ + 1]))) {
      Number();
      return;
    }
    if (IsWordByte(c)) {
      while (i_ < text_.size() && IsWordByte(text_[i_])) ++i_;
      if (i_ < text_.size() && (text_[i_] == '"' || text_[i_] == '\'')) {
        // A prefix (L, u, U, u8, R and their raw forms) makes the word part of the literal.
        const std::string_view word = text_.substr(token.begin, i_ - token.begin);
        const bool raw = text_[i_] == '"' && (word == "R" || word == "LR" || word == "uR" ||
                                              word == "UR" || word == "u8R");
        const bool plain = word == "L" || word == "u" || word == "U" || word == "u8";
        if (raw) {
          token.kind = TokenKind::Literal;
          RawString(token);
        } else if (plain) {
          token.kind = TokenKind::Literal;
          Quoted(token, text_[i_]);
        }
      }
      return;
    }
    if (std::string_view("<>-+=!&|*/%^#:.").find(c) == std::string_view::npos) {
      ++i_;
      return;
    }
    for (const std::string_view op : kOperators) {
      if (text_.substr(i_, op.size()) == op) {
        i_ += op.size();
        return;
      }
    }
    ++i_;
  }

  // A preprocessing number: digits, letters, dots, digit separators and exponent signs.
  void Number() {
    ++i_;
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if ((c == '+' || c == '-') && (text_[i_ - 1] == 'e' || text_[i_ - 1] == 'E' ||
                                     text_[i_ - 1] == 'p' || text_[i_ - 1] == 'P')) {
        ++i_;
      } else if (c == '\'' && i_ + 1 < text_.size() && IsWordByte(text_[i_ + 1])) {
        i_ += 2;
      } else if (IsWordByte(c) || c == '.') {
        ++i_;
      } else {
        break;
      }
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  std::size_t line_ = 0;
  std::size_t lineBegin_ = 0;  // where the line being read starts
};

}  // namespace

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::vector<Token> Tokenize(std::string_view text) { return Lexer(text).Run(); }

std::vector<Token> TokenizeWithBranches(std::string_view text) {
  std::vector<Token> tokens = Tokenize(text);
  MarkHidden(text, tokens);
  std::vector<Token> view;
  view.reserve(tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!tokens[k].hidden) {
      view.push_back(tokens[k]);
      continue;
    }
    std::size_t last = k;
    while (last + 1 < tokens.size() && tokens[last + 1].hidden) ++last;
    // Whole lines: from the start of the first one to the end of the last one, its CR
    // left out so that a line of CR LF text stays one.
    Token run;
    run.kind = TokenKind::Hidden;
    run.hidden = true;
    run.firstLine = tokens[k].firstLine;
    run.lastLine = tokens[last].lastLine;
    const std::size_t lineStart = text.rfind('\n', tokens[k].begin);
    run.begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t end = text.find('\n', tokens[last].end);
    if (end == std::string_view::npos) end = text.size();
    if (end > tokens[last].end && text[end - 1] == '\r') --end;
    run.end = end;
    view.push_back(run);
    k = last;
  }
  return view;
}

}  // namespace formatter
