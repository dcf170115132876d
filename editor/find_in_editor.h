// Find and replace over the editor's text: selecting matches, counting and highlighting them,
// replacing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "editor/find_text.h"
#include "editor/utf16_text.h"

class EditorComponent;
class QsciScintillaBase;

// Works on the text as the editor shows it (UTF-8, whatever the file's code
// page on disk). The current match is the editor's selection.
class EditorSearch : public QObject {
  Q_OBJECT

 public:
  enum class Step {
    Here,      // from the selection's start: the current match stays while it still matches
    Next,      // after the selection
    Previous,  // before the selection
  };
  struct Count {
    qsizetype total = 0;
    qsizetype current = 0;  // 1-based number of the selected match; 0 when the selection is none
  };

  // Texts above this many bytes get their matches highlighted only
  // around the visible lines (and again after each scroll).
  static constexpr qsizetype kHighlightAllLimit = 2'000'000;

  explicit EditorSearch(EditorComponent& editor);

  // Selects the match the step leads to, wrapping at the ends, and scrolls it
  // into view. False, with the selection unchanged, when there is none.
  bool Find(const TextFinder& finder, Step step);
  Count CountMatches(const TextFinder& finder);
  // Highlights every match (see kHighlightAllLimit) until ClearHighlight or the next Highlight.
  void Highlight(const TextFinder& finder);
  void ClearHighlight();
  // When the selection is a match, replaces it; then selects the next match.
  // True when something was replaced.
  bool ReplaceCurrent(const TextFinder& finder, const QString& with);
  // Replaces every match as one undo step and returns how many were replaced.
  // The caret keeps its line and column.
  qsizetype ReplaceAll(const TextFinder& finder, const QString& with);

  // Told how far a long replace-all has got (0 to 100); false cancels it.
  using Progress = std::function<bool(int percent)>;
  // Past this many matches a replace-all reports its progress and can be cancelled.
  static constexpr qsizetype kProgressMatches = 100'000;
  // As ReplaceAll; once more than kProgressMatches matches are found, `progress`
  // is called now and then (finding, then replacing part by part). When it
  // returns false, whatever was replaced is undone, the text is as before and
  // nullopt is returned. Without `progress` it is the ReplaceAll above.
  std::optional<qsizetype> ReplaceAll(const TextFinder& finder, const QString& with,
                                      const Progress& progress);

  // The text as searched (cached until the editor's next change).
  const Utf16Text& Text();

 private:
  std::optional<TextSpan> SelectionSpan();
  void Select(const TextSpan& span);
  void HighlightRange(const TextFinder& finder, qsizetype from, qsizetype to);
  void HighlightVisible();

  EditorComponent& editor_;
  Utf16Text text_;
  bool stale_ = true;
  long cachedLength_ = -1;
  std::optional<TextFinder> highlighted_;
};

// Scrolls so that the 0-based line is in the middle of the editor's window.
void CentreLine(QsciScintillaBase& editor, long line);
