// The glyphs of the two step buttons.
#pragma once

#include <QImage>

// A 16 x 16 glyph of a triangle 7 pixels wide and 11 high on a magenta background
// (255, 0, 255), with a 1-pixel dark blue outline (0, 49, 156) and a blue inside
// (0, 99, 206). Pointing left, its upright edge stands in column 10 from row 2 to row 12
// and its point at column 4, row 7; pointing right is the mirror image (upright edge in
// column 5, point at column 11). The image uses a 16-colour palette, as the glyph always has.
QImage StepGlyph(bool pointsRight);
