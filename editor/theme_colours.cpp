// Every colour of the light and the dark theme, in one table.
#include "editor/theme_colours.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the editor, panel and dark application colours from fixed values, with a few light shades
// taken from the system palette. Such a shade is kept only if ContrastRatio, worked out from the
// Luminance of both colours, reaches kReadable; otherwise a fixed one replaces it. The dark theme
// does not read the system palette. No state is kept between calls.
constexpr double kReadable = 4.5;

// `wanted` when it is readable on `back`, else `fallback`.
QColor ReadableOr(const QColor& wanted, const QColor& back, const QColor& fallback) {
  // The bound is inclusive, and `fallback` is returned unmeasured, so it has to be readable by
  // choice. Grey 128 on white gives about 3.95 and is replaced; grey 109 gives about 5.2.
  return ContrastRatio(wanted, back) >= kReadable ? wanted : fallback;
}

double Channel(int value) {
  const double c = value / 255.0;
  // Turns an sRGB channel into linear light from 0 to 1. The darkest values take the straight part
  // of the curve: 10 / 255 is 0.0392 and is divided, 11 / 255 is 0.0431 and goes through the
  // power.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  // The weights add up to 1, so black gives 0 and white 1. Alpha is not read: a translucent colour
  // is measured as if opaque.
  return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

EditorColours LightColours(const QPalette& system) {
  EditorColours c;
  c.text = Qt::black;
  c.paper = Qt::white;
  // Windows' grey text (109, 109, 109) when the system's own is too faint on white.
  c.comment = ReadableOr(system.color(QPalette::Disabled, QPalette::Text), c.paper,
                         QColor(0x6D, 0x6D, 0x6D));
  c.preprocessor = QColor(0x00, 0x80, 0x00);
  c.keyword = QColor(0x00, 0x00, 0xFF);
  c.number = QColor(0xC8, 0x00, 0x00);  // pure red is 4:1 on white
  c.string = QColor(0x00, 0x80, 0x00);
  c.lineNumberText = Qt::black;
  // Contrast is the same whichever colour is the text, so the paper is tested against the black
  // digits, which must be set first. A button face of (43, 43, 43) reaches only about 1.5 and
  // gives way to light grey.
  c.lineNumberPaper =
      ReadableOr(system.color(QPalette::Button), c.lineNumberText, QColor(0xF0, 0xF0, 0xF0));
  c.separatorLight = Qt::white;
  c.separatorDark = Qt::gray;
  c.foldMarkLine = Qt::white;
  c.foldMarkFill = QColor(0x80, 0x80, 0x80);
  c.foldMarginPaper = Qt::white;
  c.foldText = QColor(0x6D, 0x6D, 0x6D);
  c.modifiedMark = QColor(252, 233, 0);
  c.savedMark = QColor(0x00, 0x80, 0x00);
  c.bookmarkText = Qt::white;
  c.bookmarkBack = QColor(0x00, 0x00, 0x80);
  c.caret = Qt::black;
  c.caretLine = QColor(0xF2, 0xF2, 0xF2);
  const QColor highlight = system.color(QPalette::Active, QPalette::Highlight);
  const QColor highlighted = system.color(QPalette::Active, QPalette::HighlightedText);
  // Both selection colours are kept or replaced as a pair, since one system colour beside one
  // fixed colour would have an unmeasured contrast. The fixed pair gives about 6.7.
  const bool systemReadable = ContrastRatio(highlight, highlighted) >= kReadable;
  c.selectionPaper = systemReadable ? highlight : QColor(0x00, 0x5A, 0xB4);
  c.selectionText = systemReadable ? highlighted : QColor(Qt::white);
  c.findMatch = QColor(0xFF, 0xB4, 0x00);
  c.wordMark = QColor(0x00, 0x80, 0xFF);
  c.error = QColor(0xD0, 0x10, 0x10);
  c.warning = QColor(0xE0, 0x90, 0x00);
  return c;
}

// ReadableOr checks none of these shades, so a changed text colour must be measured by hand
// against its paper; the comment grey here gives about 5.9.
EditorColours DarkColours() {
  EditorColours c;
  c.text = QColor(0xDC, 0xDC, 0xDC);
  c.paper = QColor(0x1E, 0x1E, 0x1E);
  c.comment = QColor(0x9A, 0x9A, 0x9A);
  c.preprocessor = QColor(0x7F, 0xBF, 0x7F);
  c.keyword = QColor(0x56, 0x9C, 0xD6);
  c.number = QColor(0xF4, 0x87, 0x71);
  c.string = QColor(0x7F, 0xBF, 0x7F);
  c.lineNumberText = QColor(0xA0, 0xA0, 0xA0);
  c.lineNumberPaper = QColor(0x2B, 0x2B, 0x2B);
  c.separatorLight = QColor(0x1E, 0x1E, 0x1E);
  c.separatorDark = QColor(0x5A, 0x5A, 0x5A);
  c.foldMarkLine = QColor(0x1E, 0x1E, 0x1E);
  c.foldMarkFill = QColor(0x8A, 0x8A, 0x8A);
  c.foldMarginPaper = QColor(0x1E, 0x1E, 0x1E);
  c.foldText = QColor(0x9A, 0x9A, 0x9A);
  c.modifiedMark = QColor(0xC8, 0xB4, 0x00);
  c.savedMark = QColor(0x3F, 0xA3, 0x3F);
  c.bookmarkText = Qt::white;
  c.bookmarkBack = QColor(0x3A, 0x5F, 0xCD);
  c.caret = QColor(0xE6, 0xE6, 0xE6);
  c.caretLine = QColor(0x2A, 0x2D, 0x2E);
  c.selectionText = Qt::white;
  c.selectionPaper = QColor(0x26, 0x4F, 0x78);
  c.findMatch = QColor(0xB0, 0x80, 0x00);
  c.findMatchAlpha = 90;
  c.wordMark = QColor(0x30, 0x80, 0xE0);
  c.wordMarkAlpha = 70;
  c.error = QColor(0xF1, 0x4C, 0x4C);
  c.warning = QColor(0xE5, 0xA0, 0x20);
  return c;
}

struct PanelRow {
  PanelRole role;
  QColor light;
  QColor dark;
};

// Rows are found by role, so their order is free. A role without a row would get the theme's plain
// text colour from PanelColourOf, even if it is meant as a paper.
const PanelRow kPanelRows[] = {
    {PanelRole::Text, QColor(0x00, 0x00, 0x00), QColor(0xDC, 0xDC, 0xDC)},
    {PanelRole::Paper, QColor(0xFF, 0xFF, 0xFF), QColor(0x1E, 0x1E, 0x1E)},
    {PanelRole::Command, QColor(0x50, 0x50, 0x50), QColor(0xB0, 0xB0, 0xB0)},
    {PanelRole::Failure, QColor(0xC0, 0x00, 0x00), QColor(0xFF, 0x6B, 0x6B)},
    {PanelRole::Result, QColor(0x00, 0x00, 0x00), QColor(0xE6, 0xE6, 0xE6)},
    {PanelRole::Error, QColor(0xC0, 0x00, 0x00), QColor(0xFF, 0x6B, 0x6B)},
    {PanelRole::Warning, QColor(0x9A, 0x55, 0x00), QColor(0xE0, 0xA0, 0x40)},
    {PanelRole::Note, QColor(0x1A, 0x47, 0x85), QColor(0x8A, 0xB4, 0xF8)},
    {PanelRole::Output, QColor(0x20, 0x20, 0x20), QColor(0xD0, 0xD0, 0xD0)},
    {PanelRole::Dimmed, QColor(0x6A, 0x6A, 0x6A), QColor(0x9A, 0x9A, 0x9A)},
    {PanelRole::Hint, QColor(0x00, 0x66, 0x2B), QColor(0x7F, 0xBF, 0x7F)},
    {PanelRole::FoldHead, QColor(0x45, 0x45, 0x45), QColor(0xB8, 0xB8, 0xB8)},
    {PanelRole::Problem, QColor(0xB0, 0x20, 0x20), QColor(0xFF, 0x80, 0x80)},
    {PanelRole::Link, QColor(0x00, 0x00, 0xFF), QColor(0x8A, 0xB4, 0xF8)},
    {PanelRole::RemovedPaper, QColor(255, 228, 196), QColor(0x5A, 0x3A, 0x1A)},
    {PanelRole::AddedPaper, QColor(210, 235, 255), QColor(0x1F, 0x3A, 0x5A)},
};

}  // namespace

EditorColours EditorColoursOf(Theme theme, const QPalette& system) {
  return theme == Theme::Dark ? DarkColours() : LightColours(system);
}

QColor PanelColourOf(Theme theme, PanelRole role) {
  for (const PanelRow& row : kPanelRows) {
    if (row.role == role) return theme == Theme::Dark ? row.dark : row.light;
  }
  return theme == Theme::Dark ? QColor(0xDC, 0xDC, 0xDC) : QColor(Qt::black);
}

QPalette DarkPalette() {
  const QColor window(0x2B, 0x2B, 0x2B);
  const QColor text(0xE6, 0xE6, 0xE6);
  const QColor disabled(0x80, 0x80, 0x80);
  QPalette p(window);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
  p.setColor(QPalette::ToolTipBase, QColor(0x3C, 0x3C, 0x3C));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
  p.setColor(QPalette::Text, QColor(0xDC, 0xDC, 0xDC));
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0x6B, 0x6B));
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::Mid, QColor(0x2A, 0x2A, 0x2A));
  p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
  p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
  p.setColor(QPalette::Highlight, QColor(0x2F, 0x65, 0xCA));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
  p.setColor(QPalette::LinkVisited, QColor(0xC5, 0x86, 0xC0));
  // setColor without a group writes all groups, so the Disabled colours must be set after the
  // calls above, which would otherwise overwrite them.
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, disabled);
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x3A, 0x3A, 0x3A));
  p.setColor(QPalette::Disabled, QPalette::Base, window);
  return p;
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 keeps the divisor above zero: white and black give 1.05 / 0.05 = 21, equal colours 1.
  // Taking max and min makes the argument order irrelevant.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
