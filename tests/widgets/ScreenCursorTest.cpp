/*
 * Checks SetScreenCursor, ScreenCursor and THourglass against Qt's stack of override cursors. Each
 * row first pushes the cursors that AddCursorsBefore lists. The tests then expect a forced
 * non-arrow shape to leave exactly one override and the arrow to leave none. A THourglass must
 * show the wait cursor while it lives and leave the arrow with an empty stack, however its scope
 * ends. cleanup empties the stack so that no row inherits another row's cursors.
 */
#include "widgets/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

using Shapes = QList<Qt::CursorShape>;

namespace {

// Pushes in order, so the last shape ends up on top.
void Force(const Shapes& shapes) {
    for (Qt::CursorShape shape : shapes) {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

// The cursors forced before a change: none, one, a stack of two, an hourglass already up.
void AddCursorsBefore() {
    QTest::addColumn<Shapes>("before");
    QTest::newRow("none") << Shapes{};
    QTest::newRow("cross") << Shapes{Qt::CrossCursor};
    QTest::newRow("cross under I-beam") << Shapes{Qt::CrossCursor, Qt::IBeamCursor};
    QTest::newRow("hourglass") << Shapes{Qt::WaitCursor};
}

} // namespace

class ScreenCursorTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void setScreenCursorForcesExactlyOneCursor_data();
    void setScreenCursorForcesExactlyOneCursor();

    void hourglassThenDefaultCursor_data();
    void hourglassThenDefaultCursor();
};

void ScreenCursorTest::cleanup() {
    // restoreOverrideCursor pops only one entry, so this loops until the stack is empty, even
    // after a failed check.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void ScreenCursorTest::setScreenCursorForcesExactlyOneCursor_data() {
    AddCursorsBefore();
}

void ScreenCursorTest::setScreenCursorForcesExactlyOneCursor() {
    QFETCH(Shapes, before);
    for (Qt::CursorShape shape : {Qt::ArrowCursor, Qt::WaitCursor, Qt::SizeAllCursor}) {
        Force(before);
        SetScreenCursor(shape);
        QCOMPARE(ScreenCursor(), shape);
        if (shape != Qt::ArrowCursor) {
            // One pop must empty the stack, so the shape must have replaced the forced cursors
            // rather than stacked on them.
            QGuiApplication::restoreOverrideCursor();
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
}

void ScreenCursorTest::hourglassThenDefaultCursor_data() {
    AddCursorsBefore();
}

void ScreenCursorTest::hourglassThenDefaultCursor() {
    QFETCH(Shapes, before);
    for (bool leaveByError : {false, true}) {
        Force(before);
        try {
            THourglass hourglass;
            QCOMPARE(ScreenCursor(), Qt::WaitCursor);
            if (leaveByError) {
                // Leaving by an exception must undo the hourglass just as the normal exit does.
                throw std::runtime_error("Disk full");
            }
        } catch (const std::runtime_error&) {
        }
        // The arrow comes back, not the cursor that was forced before.
        QCOMPARE(ScreenCursor(), Qt::ArrowCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
}

QTEST_MAIN(ScreenCursorTest)
#include "ScreenCursorTest.moc"
