// The cursor shown over the whole application.
#pragma once

#include <Qt>

// Sets the application-wide cursor. Qt::ArrowCursor is the default cursor: no cursor is
// forced over the application any more, whatever was forced before (a nested hourglass
// included), so each widget shows its own again.
void SetScreenCursor(Qt::CursorShape shape);

// The cursor shown now: the forced one, or Qt::ArrowCursor when none is forced.
Qt::CursorShape ScreenCursor();

// Shows the hourglass while it lives and the default cursor after, however the scope ends.
class THourglass {
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};
