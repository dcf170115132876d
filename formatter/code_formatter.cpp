// Runs the library on the whole text with what it must not touch set aside, checks its answer
// token by token, puts literals and preprocessor lines back as they were, and maps the caret.
#include "formatter/code_formatter.h"

#include <algorithm>

#include "formatter/astyle_library.h"
#include "formatter/code_balance.h"
#include "formatter/code_tokens.h"
#include "formatter/format_error.h"
#include "formatter/line_ranges.h"
#include "formatter/token_match.h"

namespace formatter {
namespace {

// What the library sees instead of a preprocessor line or a run of hidden lines: a line it
// passes through as it is.
constexpr std::string_view kSetAside = "#pragma velmor_set_aside";

bool Spans(const Token& t) { return t.lastLine > t.firstLine; }

// The text for the library. Preprocessor lines and hidden branches become one placeholder
// line each: the library takes the first branch of an #if for the one compiled, which is
// wrong once a branch is hidden (#if 0 ... #else), and re-indents the lines of a #define.
// Literals of more than one line become "": the library strips blanks at their line ends
// and, after a raw string whose last line starts with its closing, stops indenting.
std::string LibraryInput(std::string_view text, const std::vector<Token>& view) {
  std::string input;
  input.reserve(text.size());
  std::size_t done = 0;
  for (const Token& t : view) {
    const bool line = t.kind == TokenKind::Hidden || t.kind == TokenKind::Directive;
    if (!line && !(t.kind == TokenKind::Literal && Spans(t))) continue;
    input.append(text.substr(done, t.begin - done));
    input.append(line ? kSetAside : std::string_view("\"\""));
    // A line set aside keeps its CR: the library follows the text's own line ends.
    if (line && text[t.end - 1] == '\r') input.push_back('\r');
    done = t.end;
  }
  input.append(text.substr(done));
  return input;
}

// The library's answer with every literal, directive and hidden run put back byte for byte
// as `text` has it, and ending as `text` ends: after its last token only its line breaks.
std::string PutBack(std::string_view text, const std::vector<Token>& view, std::string_view out,
                    const std::vector<Token>& outTokens, const std::vector<std::size_t>& map) {
  std::vector<std::size_t> original(outTokens.size(), view.size());  // per output token
  for (std::size_t k = 0; k < view.size(); ++k) {
    if (view[k].kind != TokenKind::Code && view[k].kind != TokenKind::Comment) {
      original[map[k]] = k;
    }
  }
  std::string result;
  result.reserve(out.size() + text.size() / 8);
  std::size_t done = 0;
  for (std::size_t j = 0; j < outTokens.size(); ++j) {
    const Token& t = outTokens[j];
    result.append(out.substr(done, t.begin - done));
    if (original[j] < view.size()) {
      const Token& o = view[original[j]];
      result.append(text.substr(o.begin, o.end - o.begin));
    } else {
      result.append(out.substr(t.begin, t.end - t.begin));
    }
    done = t.end;
  }
  if (outTokens.empty()) result.clear();
  const std::size_t tail = view.empty() ? 0 : view.back().end;
  for (std::size_t i = tail; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i > tail && text[i - 1] == '\r') result.push_back('\r');
    result.push_back('\n');
  }
  return result;
}

std::string Refusal(std::size_t line) {
  return "Код не выровнен: выравнивание изменило бы не только расположение текста (" +
         AtLine(line) + "). Текст оставлен как был.";
}

}  // namespace

std::string StyleOptions(FormatStyle style) {
  const char* name = "allman";
  if (style == FormatStyle::KandR) name = "kr";
  if (style == FormatStyle::Java) name = "java";
  return std::string("style=") + name +
         " indent=spaces=4 keep-one-line-blocks keep-one-line-statements indent-col1-comments";
}

FormatResult FormatCode(const FormatRequest& request) {
  const std::string_view text = request.text;
  const std::vector<Token> view = TokenizeWithBranches(text);
  if (const auto problem = FindImbalance(text, view)) {
    throw FormatError("Код не выровнен: " + *problem + " Исправьте это и повторите.");
  }
  std::string out = RunArtisticStyle(LibraryInput(text, view), StyleOptions(request.style));
  // Where the input gives it no clear line end (one line), the library falls back to the
  // system's own: CR LF on Windows. A text without CR gets none.
  if (text.find('\r') == std::string_view::npos) std::erase(out, '\r');
  const std::vector<Token> outTokens = Tokenize(out);
  const TokenMatch toLibrary = MatchTokens(text, view, out, outTokens, LiteralCheck::Kind);
  if (toLibrary.partLine) throw FormatError(Refusal(*toLibrary.partLine));
  const std::string formatted = PutBack(text, view, out, outTokens, toLibrary.map);

  FormatResult result;
  if (request.lines) {
    const std::vector<Token> whole = TokenizeWithBranches(formatted);
    const TokenMatch pairs = MatchTokens(text, view, formatted, whole, LiteralCheck::Bytes);
    if (pairs.partLine) throw FormatError(Refusal(*pairs.partLine));
    result.text = TakeLines(text, view, formatted, whole, pairs.map, request.lines->first,
                            request.lines->second);
  } else {
    result.text = formatted;
  }
  // The last word: whatever was taken, it holds the text's own tokens, literals unchanged.
  const std::vector<Token> taken = TokenizeWithBranches(result.text);
  const TokenMatch check = MatchTokens(text, view, result.text, taken, LiteralCheck::Bytes);
  if (check.partLine) throw FormatError(Refusal(*check.partLine));
  result.changed = result.text != text;
  result.caret = MapCaretByTokens(text, view, std::min(request.caret, text.size()), result.text,
                                  taken, check.map);
  // Hidden branches among the lines formatted, named by their lines in the result.
  for (std::size_t k = 0; k < view.size(); ++k) {
    const Token& t = view[k];
    if (t.kind != TokenKind::Hidden) continue;
    if (request.lines &&
        (t.lastLine < request.lines->first || t.firstLine > request.lines->second)) {
      continue;
    }
    const Token& now = taken[check.map[k]];
    result.untouched.emplace_back(now.firstLine, now.lastLine);
  }
  return result;
}

std::string ResultStatus(const FormatResult& result) {
  std::string status = result.changed ? "Код выровнен" : "Код уже выровнен";
  if (result.untouched.empty()) return status + ".";
  status += "; ветви #if … #endif оставлены как были: ";
  status += result.untouched.size() == 1 && result.untouched[0].first == result.untouched[0].second
                ? "строка "
                : "строки ";
  for (std::size_t k = 0; k < result.untouched.size(); ++k) {
    const auto [first, last] = result.untouched[k];
    if (k > 0) status += ", ";
    status += std::to_string(first + 1);
    if (last > first) status += "–" + std::to_string(last + 1);
  }
  return status + ".";
}

std::size_t MapCaret(std::string_view before, std::size_t caret, std::string_view after) {
  const std::vector<Token> a = Tokenize(before);
  const std::vector<Token> b = Tokenize(after);
  const TokenMatch pairs = MatchTokens(before, a, after, b, LiteralCheck::Kind);
  std::vector<std::size_t> map = pairs.map;
  if (pairs.partLine) {
    // Texts that differ in more than blanks: pair the tokens in order, as far as they go.
    map.resize(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) map[k] = std::min(k, b.empty() ? 0 : b.size() - 1);
  }
  return MapCaretByTokens(before, a, caret, after, b, map);
}

}  // namespace formatter
