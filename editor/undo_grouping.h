// Undo steps of typing: a run of typing on one line is one step, ended by a line break or a pause.
#pragma once

#include <QElapsedTimer>

class QsciScintillaBase;

// Scintilla joins every run of adjacent typed characters, line breaks included,
// into one undo step. This ends the step at each line break (the break is a
// step of its own) and when typing resumes after a pause.
class UndoGrouping {
 public:
  explicit UndoGrouping(QsciScintillaBase& editor) : editor_(editor) {}

  // A pause of at least this many milliseconds between two edits ends the step.
  static constexpr int kPauseMs = 1000;

  // Before a key or input-method event is handled; breaksLine when it breaks the line.
  void BeforeInput(bool breaksLine);
  // After it: whether it changed the text.
  void AfterInput(bool changedText, bool breaksLine);

  void SetPauseForTesting(int ms) { pauseMs_ = ms; }

 private:
  void EndStep();

  QsciScintillaBase& editor_;
  QElapsedTimer lastEdit_;
  int pauseMs_ = kPauseMs;
};
