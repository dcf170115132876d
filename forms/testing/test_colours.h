// The colours of the tests panel: verdicts and the differing lines of a failed test.
#pragma once

#include <QColor>

#include "testrun/verdict.h"

class QPalette;

// The text colour of a verdict and the background of a line that differs, chosen
// to read on the palette's base colour (a light or a dark one).
struct TestColours {
  QColor accepted;
  QColor failed;  // wrong answer, runtime error, output limit, bad test
  QColor timeLimit;
  QColor neutral;        // not built, stopped, not run yet
  QColor differingLine;  // background

  QColor Of(testrun::Verdict verdict) const;
};

TestColours TestColoursFor(const QPalette& palette);
