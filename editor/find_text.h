// Finding a pattern in text: plain or regular-expression search, letter case and whole words.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

struct FindOptions {
  QString pattern;
  bool matchCase = false;
  bool wholeWord = false;
  bool regex = false;
};

// A match in UTF-16 units of the searched QString.
struct TextSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  qsizetype end() const { return start + length; }
  bool operator==(const TextSpan&) const = default;
};

// Searches QStrings for one pattern. Letter case is folded the Unicode way, so
// "ПРИВЕТ" finds "привет" and "Ё" finds "ё". A regular expression treats every
// line on its own for ^ and $, and \w, \b and \d know Cyrillic letters; it may
// match the empty string (replacing "^" prefixes every line), so callers that
// step through matches must step past an empty one themselves (Next does).
// "Whole word" keeps only matches whose ends are not inside a word: a word
// character is a letter, a digit or "_".
class TextFinder {
 public:
  explicit TextFinder(FindOptions options);

  const FindOptions& Options() const { return options_; }
  // False for an empty pattern and for an invalid regular expression.
  bool CanSearch() const;
  // For an invalid regular expression: what is wrong, in Russian; otherwise empty.
  QString Error() const { return error_; }

  // The first match that starts at or after `from`.
  std::optional<TextSpan> Next(const QString& text, qsizetype from) const;
  // The last match that starts before `before`.
  std::optional<TextSpan> Previous(const QString& text, qsizetype before) const;
  // Calls visit for every match that starts at or after `from`, in order, until it returns false.
  void ForEach(const QString& text, qsizetype from,
               const std::function<bool(const TextSpan&)>& visit) const;
  // Calls visit for every match from `from` on, in order, with the text that replaces it (see
  // Replacement), until it returns false. One search per match, where Replacement would search
  // again.
  void ForEachReplacement(const QString& text, qsizetype from, const QString& with,
                          const std::function<bool(const TextSpan&, const QString&)>& visit) const;
  // The text that replaces `match`: `with` as it stands, or for a regular
  // expression with \0..\9 turned into the groups, \n and \t into a line break
  // and a tab, and \\ into one backslash.
  QString Replacement(const QString& text, const TextSpan& match, const QString& with) const;

 private:
  std::optional<TextSpan> RawNext(const QString& text, qsizetype from) const;
  bool IsWholeWord(const QString& text, const TextSpan& span) const;

  FindOptions options_;
  QRegularExpression regex_;
  QString error_;
};

// Expands \0..\9, \n, \t and \\ in `with` from a regular-expression match.
QString ExpandGroups(const QString& with, const QRegularExpressionMatch& match);
