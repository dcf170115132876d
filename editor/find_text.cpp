// Finding a pattern in text: plain or regular-expression search, letter case and whole words.
#include "editor/find_text.h"

#include <utility>

namespace {

// Each match would otherwise check the whole text for valid UTF-16 first, which makes stepping
// through the matches of a large text quadratic, and fails on the lone low surrogates that stand
// for invalid bytes (see Utf16Text); a lone low surrogate is read as one character.
constexpr QRegularExpression::MatchOptions kNoSubjectCheck =
    QRegularExpression::DontCheckSubjectStringMatchOption;

// Looks at single UTF-16 units, so half of a surrogate pair is not a word character and counts as
// a word border.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

// Compiles the expression once for all later searches. A bad expression sets error_, which makes
// CanSearch() false, and the searches then find nothing.
TextFinder::TextFinder(FindOptions options) : options_(std::move(options)) {
  if (!options_.regex || options_.pattern.isEmpty()) return;
  // With these, ^ and $ match at each line, and \w, \d and \b follow Unicode, so Cyrillic letters
  // count as word characters.
  QRegularExpression::PatternOptions flags =
      QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
  if (!options_.matchCase) flags |= QRegularExpression::CaseInsensitiveOption;
  regex_ = QRegularExpression(options_.pattern, flags);
  if (!regex_.isValid()) {
    // The offset counts from 0 and the message from 1: an error at offset 3 is shown as position
    // 4.
    error_ = QStringLiteral("Ошибка в регулярном выражении (позиция %1)")
                 .arg(regex_.patternErrorOffset() + 1);
  }
}

bool TextFinder::CanSearch() const { return !options_.pattern.isEmpty() && error_.isEmpty(); }

std::optional<TextSpan> TextFinder::RawNext(const QString& text, qsizetype from) const {
  // from == text.size() is let through, since an expression such as `$` can match empty at the
  // very end.
  if (from > text.size()) return std::nullopt;
  if (!options_.regex) {
    const qsizetype found = text.indexOf(
        options_.pattern, from, options_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (found < 0) return std::nullopt;
    return TextSpan{found, options_.pattern.size()};
  }
  // The whole text is passed with an offset, not a substring, so ^, \b and lookbehind see the
  // characters before `from`.
  const QRegularExpressionMatch match =
      regex_.match(text, from, QRegularExpression::NormalMatch, kNoSubjectCheck);
  if (!match.hasMatch()) return std::nullopt;
  return TextSpan{match.capturedStart(), match.capturedLength()};
}

bool TextFinder::IsWholeWord(const QString& text, const TextSpan& span) const {
  if (span.length == 0) return false;
  // An edge fails only when word characters stand on both sides of it: "cat" is refused in
  // "concat", while "(x" is accepted in "f(x)".
  if (span.start > 0 && IsWordChar(text[span.start - 1]) && IsWordChar(text[span.start])) {
    return false;
  }
  if (span.end() < text.size() && IsWordChar(text[span.end()]) &&
      IsWordChar(text[span.end() - 1])) {
    return false;
  }
  return true;
}

std::optional<TextSpan> TextFinder::Next(const QString& text, qsizetype from) const {
  if (!CanSearch()) return std::nullopt;
  for (qsizetype at = std::max<qsizetype>(from, 0); at <= text.size();) {
    const std::optional<TextSpan> span = RawNext(text, at);
    if (!span) return std::nullopt;
    if (!options_.wholeWord || IsWholeWord(text, *span)) return span;
    // Steps one unit, not past the refused match, because a whole-word match may overlap it. For
    // "a a" in "ba a a" the match at 1 is refused and the one at 3 is found.
    at = span->start + 1;
  }
  return std::nullopt;
}

std::optional<TextSpan> TextFinder::Previous(const QString& text, qsizetype before) const {
  if (!CanSearch() || before <= 0) return std::nullopt;
  if (!options_.regex) {
    const Qt::CaseSensitivity cs = options_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = before - 1; at >= 0;) {
      const qsizetype found = text.lastIndexOf(options_.pattern, at, cs);
      if (found < 0) return std::nullopt;
      const TextSpan span{found, options_.pattern.size()};
      if (!options_.wholeWord || IsWholeWord(text, span)) return span;
      // Reaches -1 after a match at 0 and so ends the loop; lastIndexOf would take a negative
      // start as counted from the end of the text.
      at = found - 1;
    }
    return std::nullopt;
  }
  // A regular expression only runs forwards: the last match before the point wins.
  std::optional<TextSpan> last;
  ForEach(text, 0, [&](const TextSpan& span) {
    // Starts only ascend, so the first one at or beyond the limit ends the scan.
    if (span.start >= before) return false;
    last = span;
    return true;
  });
  return last;
}

void TextFinder::ForEach(const QString& text, qsizetype from,
                         const std::function<bool(const TextSpan&)>& visit) const {
  for (qsizetype at = from; at <= text.size();) {
    const std::optional<TextSpan> span = Next(text, at);
    if (!span || !visit(*span)) return;
    // Continuing at the end keeps matches from overlapping; an empty match must step one unit or
    // the loop would never finish. `a*` on "baac" visits {0,0}, {1,2}, {3,0} and {4,0}.
    at = span->length > 0 ? span->end() : span->start + 1;
  }
}

void TextFinder::ForEachReplacement(
    const QString& text, qsizetype from, const QString& with,
    const std::function<bool(const TextSpan&, const QString&)>& visit) const {
  // In a plain search the replacement is passed on as typed, so a backslash in it has no special
  // meaning.
  if (!options_.regex) {
    ForEach(text, from, [&](const TextSpan& span) { return visit(span, with); });
    return;
  }
  if (!CanSearch()) return;
  // Steps as Next and ForEach do together, but keeps the match object, whose captured groups the
  // replacement needs. The stepping must stay the same in both, or replace-all would hit other
  // matches than those counted.
  for (qsizetype at = std::max<qsizetype>(from, 0); at <= text.size();) {
    const QRegularExpressionMatch match =
        regex_.match(text, at, QRegularExpression::NormalMatch, kNoSubjectCheck);
    if (!match.hasMatch()) return;
    const TextSpan span{match.capturedStart(), match.capturedLength()};
    if (!options_.wholeWord || IsWholeWord(text, span)) {
      if (!visit(span, ExpandGroups(with, match))) return;
      at = span.length > 0 ? span.end() : span.start + 1;
    } else {
      at = span.start + 1;
    }
  }
}

QString TextFinder::Replacement(const QString& text, const TextSpan& match,
                                const QString& with) const {
  if (!options_.regex) return with;
  // Runs the expression again to get its groups, anchored at the match's start but over the whole
  // text, so that lookaround sees the same surroundings as in the search.
  const QRegularExpressionMatch found =
      regex_.match(text, match.start, QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption | kNoSubjectCheck);
  if (!found.hasMatch()) return with;
  return ExpandGroups(with, found);
}

// Reads left to right, taking a backslash and the character after it together, so `\\1` gives a
// literal `\1`. A lone backslash at the end is kept.
QString ExpandGroups(const QString& with, const QRegularExpressionMatch& match) {
  QString out;
  out.reserve(with.size());
  for (qsizetype i = 0; i < with.size(); ++i) {
    const QChar c = with[i];
    if (c != QLatin1Char('\\') || i + 1 == with.size()) {
      out += c;
      continue;
    }
    const QChar next = with[++i];
    // isDigit() also accepts digits of other scripts, so the ASCII test keeps the group number
    // within 0 to 9. Only one digit is read: `\12` is group 1 followed by "2". A group that took
    // no part gives an empty string.
    if (next.isDigit() && next.unicode() < 128) {
      out += match.captured(next.unicode() - '0');
    } else if (next == QLatin1Char('n')) {
      out += QLatin1Char('\n');
    } else if (next == QLatin1Char('t')) {
      out += QLatin1Char('\t');
    } else if (next == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    } else {
      // An unknown escape keeps its backslash, so `\q` stays `\q`.
      out += c;
      out += next;
    }
  }
  return out;
}
