// The tests panel's colours for a light and a dark base colour.
#include "forms/testing/test_colours.h"

#include <QPalette>

// Picks one of two fixed colour sets by the lightness of the palette's base colour, 128 and above
// counting as light, and maps each verdict to a colour of the set. The neutral colour comes from
// the palette in both.
TestColours TestColoursFor(const QPalette& palette) {
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  if (dark) {
    return {QColor(0x6C, 0xD0, 0x6C), QColor(0xFF, 0x70, 0x70), QColor(0xF0, 0xB0, 0x40),
            palette.color(QPalette::PlaceholderText), QColor(0x5A, 0x28, 0x28)};
  }
  return {QColor(0x00, 0x80, 0x20), QColor(0xC0, 0x00, 0x00), QColor(0xA0, 0x58, 0x00),
          palette.color(QPalette::PlaceholderText), QColor(0xFF, 0xD8, 0xD8)};
}

QColor TestColours::Of(testrun::Verdict verdict) const {
  using testrun::Verdict;
  switch (verdict) {
    case Verdict::Accepted:
      return accepted;
    case Verdict::TimeLimit:
      return timeLimit;
    case Verdict::WrongAnswer:
    case Verdict::RuntimeError:
    case Verdict::OutputLimit:
    case Verdict::BadTest:
      return failed;
    case Verdict::NotBuilt:
    case Verdict::Stopped:
      break;
  }
  // Reached by the verdicts that break out of the switch, which have no pass or fail to show.
  return neutral;
}
