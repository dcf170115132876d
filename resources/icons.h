// Pictures of the toolbar, the two menus and the window, compiled into the program as PNGs.
#pragma once

#include <QIcon>

// Each call builds a fresh QIcon that only names its PNGs (one per rendered size); nothing is
// decoded until Qt draws the picture, so building the window's icons stays cheap. An index that
// the image list does not have gives a null QIcon.

// ImageList1, the toolbar's 25 x 25 images, indices 0 to 10.
QIcon ToolbarIcon(int index);
// ImageList3, the main menu's 20 x 20 images, indices 0 to 25.
QIcon MainMenuIcon(int index);
// ImageList2, the context menu's 20 x 20 images: indices 0 to 7, 9, 10, 12 and 13 (8 and 11 are
// used by no item and stay empty).
QIcon PopupMenuIcon(int index);
// A picture of the set by its file name in resources/icons without ".svg" ("find"), for the
// commands that no designed image list holds.
QIcon NamedIcon(const char* name);
// The program's own icon, 16 to 256 pixels.
QIcon AppIcon();
