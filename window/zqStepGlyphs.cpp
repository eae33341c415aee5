#include "zqStepGlyphs.h"

#include <cstdlib>

namespace {

constexpr int Size = 16;
constexpr int EdgeColumn = 10; // pointing left
constexpr int PointColumn = 4;
constexpr int PointRow = 7;
constexpr int HalfHeight = 5; // rows 2 to 12

enum Colour : int { Background, Outline, Inside };

// Whether pixel (x, y) lies in the left-pointing triangle: each row spans from the edge
// towards the point, the further from the point's row the shorter.
bool InTriangle(int x, int y) {
    const int fromMiddle = std::abs(y - PointRow);
    if (fromMiddle > HalfHeight)
        return false;
    const int width = EdgeColumn - PointColumn; // 6 columns left of the edge at the middle
    const int left = PointColumn + fromMiddle * width / HalfHeight;
    return x >= left && x <= EdgeColumn;
}

// A pixel of the triangle with a neighbour outside it belongs to the outline.
bool OnOutline(int x, int y) {
    return !InTriangle(x - 1, y) || !InTriangle(x + 1, y) || !InTriangle(x, y - 1) ||
           !InTriangle(x, y + 1);
}

} // namespace

QImage StepGlyph(bool pointsRight) {
    QImage glyph(Size, Size, QImage::Format_Indexed8);
    glyph.setColorCount(16);
    for (int i = 0; i < 16; ++i)
        glyph.setColor(i, qRgb(0, 0, 0));
    glyph.setColor(Background, qRgb(255, 0, 255));
    glyph.setColor(Outline, qRgb(0, 49, 156));
    glyph.setColor(Inside, qRgb(0, 99, 206));
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const int column = pointsRight ? Size - 1 - x : x;
            const Colour colour = !InTriangle(column, y) ? Background
                                  : OnOutline(column, y) ? Outline
                                                         : Inside;
            glyph.setPixel(x, y, static_cast<uint>(colour));
        }
    }
    return glyph;
}
