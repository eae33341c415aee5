#include "zqTileLimit.h"

#include "zqWordLetters.h"

QValidator::State TzqTileLimit::validate(QString& text, int& caret) const {
    while (caret > 0 && letters_.Tiles(text) > TzqWordLetters::MaxTiles) {
        // A character beyond the first plane is two UTF-16 units and goes whole.
        const int size =
            caret > 1 && text.at(caret - 1).isLowSurrogate() && text.at(caret - 2).isHighSurrogate()
                ? 2
                : 1;
        caret -= size;
        text.remove(caret, size);
    }
    return Acceptable;
}
