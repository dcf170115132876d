// The light or dark theme of the whole program: the application's palette and style, and the
// per-user option "Тёмная тема".
#pragma once

#include <QColor>
#include <QPalette>
#include <optional>

#include "editor/theme_colours.h"

class QWidget;

// The theme applied now (light until ApplyTheme).
Theme CurrentTheme();
bool IsDarkTheme();
// A panel's own text colour in the theme applied now; the background is PanelColour(Paper).
// Panels otherwise take the palette's colours, which follow the theme by themselves: a widget
// that keeps colours of its own re-reads them on QEvent::PaletteChange.
QColor PanelColour(PanelRole role);
// Gives the widget's palette `role` the panel colour now and after every change of theme.
void KeepThemeColour(QWidget* widget, QPalette::ColorRole role, PanelRole colour);

// The editor's colours in the theme applied now.
EditorColours CurrentEditorColours();

// The palette and style the program started with (the system's), taken at the first call.
const QPalette& SystemPalette();
// Whether a palette draws light text on a dark window.
bool PaletteIsDark(const QPalette& palette);
// The system's choice: what the system says where we can ask it, else the palette's lightness.
Theme SystemTheme();

// The kept option, if any; the theme for the start: the kept one, else the system's.
std::optional<Theme> KeptTheme();
void KeepTheme(Theme theme);
Theme StartTheme();

// Light: the system's palette and style. Dark: DarkPalette() with the Fusion style, which draws
// every control (menus, tabs, scroll bars) from the palette. Every widget is then sent
// QEvent::PaletteChange (even when its palette stayed); CurrentTheme() is the new one by then.
void ApplyTheme(Theme theme);

// Back to the system's palette and style, taken afresh at the next call (tests).
void ResetThemeForTesting();
