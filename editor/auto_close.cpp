// The rules of auto-closed brackets and quotes, free of the editor so they can be read as a table.
#include "editor/auto_close.h"

namespace autoclose {
namespace {

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A pair is inserted only where nothing stands right after the caret that would end up
// inside it: the end of a line or of the text, a blank, or a closing punctuation mark.
bool FreeAfter(char c) {
  switch (c) {
    case 0:
    case '\n':
    case '\r':
    case ' ':
    case '\t':
    case ')':
    case ']':
    case '}':
    case ';':
    case ',':
      return true;
    default:
      return false;
  }
}

}  // namespace

char CloserOf(char opener) {
  switch (opener) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '"':
      return '"';
    case '\'':
      return '\'';
    default:
      return 0;
  }
}

Decision Decide(const Situation& at) {
  if (at.typed == 0) {
    if (!at.hasSelection && at.afterWasInserted && CloserOf(at.before) != 0 &&
        CloserOf(at.before) == at.after) {
      return {Action::DeletePair, at.before, at.after};
    }
    return {};
  }
  const bool closer = at.typed == ')' || at.typed == ']' || at.typed == '}' || IsQuote(at.typed);
  const bool escaped = at.before == '\\';
  if (closer && !escaped && !at.hasSelection && at.afterWasInserted && at.after == at.typed) {
    return {Action::StepOver, 0, at.typed};
  }
  const char close = CloserOf(at.typed);
  if (close == 0 || at.inCommentOrString) return {};
  if (at.hasSelection) return {Action::WrapSelection, at.typed, close};
  if (!FreeAfter(at.after)) return {};
  // An apostrophe after a letter or digit is a digit separator (1'000) or a typo, and a
  // quote after a backslash is escaped.
  if (IsQuote(at.typed) && (at.before == '\\' || (at.typed == '\'' && IsWordChar(at.before)))) {
    return {};
  }
  return {Action::InsertPair, at.typed, close};
}

}  // namespace autoclose
