// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

class QLabel;
class QWidget;

// The windows are laid out in pixels for the character heights of their
// design, and for fonts no wider than the ones it names. Gives `window` and
// its controls those heights whatever the screen's resolution, the narrow
// fonts the design's names stand for here, and the program's style: the
// platform's, with captions spaced as designed and a focus mark that shows
// on black.
void UseDesignLook(QWidget* window);

// The artwork with as many pixels as a screen at `devicePixelRatio` shows
// in its 500×300 logical pixels.
QPixmap Artwork(qreal devicePixelRatio);

// Shows the artwork on `image` sharp at its screen's scale, now and each
// time its window moves to a screen of another scale.
void ShowArtwork(QLabel* image);

// The program's icon in every size it is drawn in.
QIcon ProgramIcon();

// Gives the program its icon once `window` has first been drawn, or after a
// second at the latest. Every size of it is decoded and handed to the
// display, some milliseconds of work the first picture need not wait for:
// the icon shows in the task bar, not in the window.
void UseProgramIconOnceDrawn(QWidget* window);

// False on Wayland, where the compositor places every window and asking for
// a place, or for a tool window's small border, is ignored.
bool PlacesItsWindows();
