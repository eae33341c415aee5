#include "widgets/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

void SetScreenCursor(Qt::CursorShape shape) {
    // Qt keeps forced cursors on a stack; the screen cursor is one setting, not a stack.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (shape != Qt::ArrowCursor) {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

Qt::CursorShape ScreenCursor() {
    const QCursor* forced = QGuiApplication::overrideCursor();
    return forced != nullptr ? forced->shape() : Qt::ArrowCursor;
}

THourglass::THourglass() {
    SetScreenCursor(Qt::WaitCursor);
}

THourglass::~THourglass() {
    SetScreenCursor(Qt::ArrowCursor);
}
