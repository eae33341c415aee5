// Mouse events go through the window, as the window system delivers them, rather than
// straight to the widget: that path is the one that filters disabled widgets and routes a
// release to the widget that took the press.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/SpeedButton.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// One call of OnMouseDown (down true) or OnMouseUp, with the arguments the handler received.
struct Call {
    bool down;
    TSpeedButton* sender;
    Qt::MouseButton button;
    Qt::KeyboardModifiers shift;
    QPoint position;
};

// What happens to the button or its window between the press and the release.
enum class HoldChange { None, DisableButton, DisableWindow, HideButton };

// In the glyph tests, magenta marks the pixels expected to become transparent, since it is the
// bottom-left colour.
const QRgb Magenta = qRgb(255, 0, 255);
const QRgb Green = qRgb(0, 160, 0);
const QRgb Blue = qRgb(0, 0, 200);

// A 5x4 glyph: a green field with a blue top-left pixel and magenta in the bottom-left
// corner and in the middle.
QImage TestGlyph(QImage::Format format) {
    // Built in RGB32 and converted last, so every format row starts from the same pixels.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Green);
    image.setPixel(0, 0, Blue);
    image.setPixel(0, 3, Magenta);
    image.setPixel(2, 2, Magenta);
    return image.convertToFormat(format);
}

} // namespace

// Lets HoldChange be a column type in the test data.
Q_DECLARE_METATYPE(HoldChange)

class SpeedButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void neverTakesTheFocus();
    void pressAndReleaseReachTheHandlers_data();
    void pressAndReleaseReachTheHandlers();
    void releaseReachesOnMouseUpWhateverHappenedDuringTheHold_data();
    void releaseReachesOnMouseUpWhateverHappenedDuringTheHold();
    void releaseDuringAModalDialogOpenedOnThePressIsNotLost();
    void pressOnADisabledButtonDoesNothing();
    void doubleClickStepsTwice();
    void otherButtonsDuringTheHoldBelongToIt();
    void destroyedWhileHeldReportsNothing();

    void glyphTransparentColourIsTheBottomLeftPixel_data();
    void glyphTransparentColourIsTheBottomLeftPixel();
    void disabledGlyphDiffersAndKeepsTransparency();
    void glyphIsDrawnCentredAndShiftedWhileDown_data();
    void glyphIsDrawnCentredAndShiftedWhileDown();

private:
    // Owns every child widget, and resetting it in cleanup deletes them, so the raw pointers below
    // are valid only from init to cleanup.
    std::unique_ptr<QWidget> window_;
    QLineEdit* before_ = nullptr;
    TSpeedButton* button_ = nullptr;
    QLineEdit* after_ = nullptr;
    QWidget* other_ = nullptr;
    // Handler calls, in the order they happened.
    std::vector<Call> calls_;
};

void SpeedButtonTest::init() {
    calls_.clear();
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 100);
    before_ = new QLineEdit(window_.get());
    before_->setGeometry(10, 10, 80, 21);
    button_ = new TSpeedButton(window_.get());
    // The button is 21 by 21, and the drawing test computes the glyph's centred origin from this
    // size.
    button_->setGeometry(100, 10, 21, 21);
    after_ = new QLineEdit(window_.get());
    after_->setGeometry(130, 10, 80, 21);
    other_ = new QWidget(window_.get());
    other_->setGeometry(220, 10, 60, 60);
    button_->OnMouseDown = [this](TSpeedButton* sender, Qt::MouseButton button,
                                  Qt::KeyboardModifiers shift, QPoint position) {
        calls_.push_back({true, sender, button, shift, position});
    };
    button_->OnMouseUp = [this](TSpeedButton* sender, Qt::MouseButton button,
                                Qt::KeyboardModifiers shift, QPoint position) {
        calls_.push_back({false, sender, button, shift, position});
    };
    window_->show();
    // Waits until the window is on screen, so that events sent through it are delivered.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void SpeedButtonTest::cleanup() {
    window_.reset();
}

void SpeedButtonTest::neverTakesTheFocus() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    before_->setFocus();
    QCOMPARE(QApplication::focusWidget(), before_);

    // The click reaches both handlers, yet focus stays on the line edit that had it.
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(calls_.size(), size_t{2});
    QCOMPARE(QApplication::focusWidget(), before_);

    // Tab from before_ lands on after_, so the button is not in the focus chain either.
    QTest::keyClick(before_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after_);
}

void SpeedButtonTest::pressAndReleaseReachTheHandlers_data() {
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<Qt::KeyboardModifiers>("shift");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("shift+left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl+middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void SpeedButtonTest::pressAndReleaseReachTheHandlers() {
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(Qt::KeyboardModifiers, shift);

    // The press and the release happen at different points, and each is reported in button
    // coordinates.
    QTest::mousePress(button_, mouseButton, shift, QPoint(4, 6));
    QVERIFY(button_->IsDown());
    QCOMPARE(calls_.size(), size_t{1});
    QTest::mouseRelease(button_, mouseButton, shift, QPoint(7, 3));
    QVERIFY(!button_->IsDown());
    QCOMPARE(calls_.size(), size_t{2});

    // Entry 0 is the press and entry 1 the release, each with the sender, mouse button and
    // modifiers that were passed in.
    const QPoint positions[] = {{4, 6}, {7, 3}};
    for (size_t i = 0; i < 2; ++i) {
        QCOMPARE(calls_[i].down, i == 0);
        QCOMPARE(calls_[i].sender, button_);
        QCOMPARE(calls_[i].button, mouseButton);
        QCOMPARE(calls_[i].shift, shift);
        QCOMPARE(calls_[i].position, positions[i]);
    }
}

void SpeedButtonTest::releaseReachesOnMouseUpWhateverHappenedDuringTheHold_data() {
    QTest::addColumn<HoldChange>("change");
    QTest::addColumn<bool>("releaseOverOther");
    QTest::newRow("pointer moved off") << HoldChange::None << true;
    QTest::newRow("button disabled") << HoldChange::DisableButton << false;
    QTest::newRow("button disabled, pointer moved off") << HoldChange::DisableButton << true;
    QTest::newRow("window disabled") << HoldChange::DisableWindow << false;
    QTest::newRow("button hidden") << HoldChange::HideButton << false;
    QTest::newRow("button hidden, pointer moved off") << HoldChange::HideButton << true;
}

void SpeedButtonTest::releaseReachesOnMouseUpWhateverHappenedDuringTheHold() {
    QFETCH(HoldChange, change);
    QFETCH(bool, releaseOverOther);

    QTest::mousePress(button_, Qt::RightButton);
    // The change comes while the button is held, after the press has already been reported.
    switch (change) {
    case HoldChange::None:
        break;
    case HoldChange::DisableButton:
        button_->setEnabled(false);
        break;
    case HoldChange::DisableWindow:
        window_->setEnabled(false);
        break;
    case HoldChange::HideButton:
        button_->hide();
        break;
    }
    QWidget* target = releaseOverOther ? other_ : button_;
    const QPoint at(5, 5);
    // Whether the release lands on another widget or on a button that is disabled or hidden, it
    // must still reach OnMouseUp.
    QTest::mouseRelease(target, Qt::RightButton, {}, at);

    QCOMPARE(calls_.size(), size_t{2});
    QVERIFY(!calls_[1].down);
    QCOMPARE(calls_[1].button, Qt::RightButton);
    // The position is mapped into button coordinates even off the button: with other_ at x 220 and
    // the button at x 100, both at y 10, (5, 5) in other_ becomes (125, 5).
    QCOMPARE(calls_[1].position, button_->mapFromGlobal(target->mapToGlobal(at)));
    QVERIFY(!button_->IsDown());

    // Once released, the button takes no further part: later clicks elsewhere report nothing.
    QTest::mouseClick(other_, Qt::RightButton);
    QCOMPARE(calls_.size(), size_t{2});
}

void SpeedButtonTest::releaseDuringAModalDialogOpenedOnThePressIsNotLost() {
    // As when OnMouseDown fails and the error box comes up: the window under the pointer is
    // blocked, so Qt drops the release, and the next mouse event shows the button is up.
    bool downAfterDroppedRelease = false;
    button_->OnMouseDown =
        [this, &downAfterDroppedRelease](TSpeedButton* sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, QPoint position) {
            calls_.push_back({true, sender, button, shift, position});
            // The dialog covers the window, so the window is blocked and the pointer stays over
            // the dialog.
            QDialog dialog(window_.get());
            dialog.setGeometry(window_->geometry());
            // Runs inside the dialog's event loop below: the release goes to the blocked window
            // and is dropped, so the button still reads down until the move over the dialog.
            QTimer::singleShot(0, &dialog, [this, &dialog, &downAfterDroppedRelease] {
                QTest::mouseRelease(button_, Qt::LeftButton);
                downAfterDroppedRelease = button_->IsDown();
                QTest::mouseMove(dialog.windowHandle(), QPoint(5, 5));
                dialog.accept();
            });
            // exec blocks inside OnMouseDown, so the mousePress below returns only after the
            // dialog is accepted.
            dialog.exec();
        };

    QTest::mousePress(button_, Qt::LeftButton);

    QVERIFY(downAfterDroppedRelease);
    // The up call is produced even though no release ever reached the button.
    QCOMPARE(calls_.size(), size_t{2});
    QVERIFY(!calls_[1].down);
    QCOMPARE(calls_[1].button, Qt::LeftButton);
    QVERIFY(!button_->IsDown());
}

void SpeedButtonTest::pressOnADisabledButtonDoesNothing() {
    button_->setEnabled(false);
    // Both mouse buttons are tried, and the release after each filtered press must report nothing
    // either.
    for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(button_, mouseButton);
        QVERIFY(!button_->IsDown());
        QTest::mouseRelease(button_, mouseButton);
    }
    QTest::mouseDClick(button_, Qt::LeftButton);
    // Not even the double click reaches a handler.
    QCOMPARE(calls_.size(), size_t{0});
}

void SpeedButtonTest::doubleClickStepsTwice() {
    QTest::mouseDClick(button_, Qt::LeftButton);
    // The double click arrives as press, release, press, release, and the second press counts as a
    // fresh step.
    QCOMPARE(calls_.size(), size_t{4});
    for (size_t i = 0; i < calls_.size(); ++i) {
        QCOMPARE(calls_[i].down, i % 2 == 0);
        QCOMPARE(calls_[i].button, Qt::LeftButton);
    }
    QVERIFY(!button_->IsDown());
}

void SpeedButtonTest::otherButtonsDuringTheHoldBelongToIt() {
    QTest::mousePress(button_, Qt::LeftButton);
    // The right button, pressed and released during the left hold, is neither reported nor able to
    // end the hold.
    QTest::mousePress(button_, Qt::RightButton);
    QTest::mouseRelease(button_, Qt::RightButton);
    QVERIFY(button_->IsDown());
    QTest::mouseRelease(button_, Qt::LeftButton);

    QCOMPARE(calls_.size(), size_t{2});
    QCOMPARE(calls_[0].button, Qt::LeftButton);
    QCOMPARE(calls_[1].button, Qt::LeftButton);
    // Only the release of the left button, which began the hold, ends it.
    QVERIFY(!calls_[1].down);
}

void SpeedButtonTest::destroyedWhileHeldReportsNothing() {
    QTest::mousePress(button_, Qt::LeftButton);
    // Deleting the held button must leave no handler call pending, so the release elsewhere
    // reports nothing.
    delete button_;
    // Cleared so that nothing later uses the deleted widget, which window_ no longer holds as a
    // child.
    button_ = nullptr;
    QTest::mouseRelease(other_, Qt::LeftButton);
    QCOMPARE(calls_.size(), size_t{1});
}

void SpeedButtonTest::glyphTransparentColourIsTheBottomLeftPixel_data() {
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("RGB32") << QImage::Format_RGB32;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    // An indexed source must give the same result as the direct formats.
    QTest::newRow("indexed") << QImage::Format_Indexed8;
}

void SpeedButtonTest::glyphTransparentColourIsTheBottomLeftPixel() {
    QFETCH(QImage::Format, format);
    const QImage source = TestGlyph(format);
    button_->SetGlyph(source);

    // Converted to ARGB32 so that each pixel read carries alpha and compares as one value.
    const QImage glyph = button_->Glyph().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(glyph.size(), source.size());
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb expected = source.pixel(x, y);
            if (expected == Magenta) {
                // Only alpha counts for the magenta pixels; their colour may be anything.
                QCOMPARE(qAlpha(glyph.pixel(x, y)), 0);
            } else {
                // Source pixels read as opaque, so every other pixel must keep both its colour and
                // full opacity.
                QCOMPARE(glyph.pixel(x, y), expected);
            }
        }
    }
}

void SpeedButtonTest::disabledGlyphDiffersAndKeepsTransparency() {
    button_->SetGlyph(TestGlyph(QImage::Format_RGB32));
    const QImage enabled = button_->Glyph().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled =
        button_->DisabledGlyph().toImage().convertToFormat(QImage::Format_ARGB32);

    QCOMPARE(disabled.size(), enabled.size());
    QVERIFY(disabled != enabled);
    // (0, 3) and (2, 2) are the magenta pixels, and they stay transparent in the disabled glyph
    // too.
    QCOMPARE(qAlpha(disabled.pixel(0, 3)), 0);
    QCOMPARE(qAlpha(disabled.pixel(2, 2)), 0);
    // (1, 1) is a green field pixel, and its colour must change.
    QVERIFY(disabled.pixel(1, 1) != enabled.pixel(1, 1));
}

void SpeedButtonTest::glyphIsDrawnCentredAndShiftedWhileDown_data() {
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("origin");
    // The 5x4 glyph in the 21x21 button: (21 - 5) / 2 = 8, (21 - 4) / 2 = 8.
    QTest::newRow("up") << false << true << QPoint(8, 8);
    // While held down, the glyph moves one pixel right and one pixel down.
    QTest::newRow("down") << true << true << QPoint(9, 9);
    // A disabled button draws the disabled glyph at the same place as a button that is up.
    QTest::newRow("disabled") << false << false << QPoint(8, 8);
}

void SpeedButtonTest::glyphIsDrawnCentredAndShiftedWhileDown() {
    QFETCH(bool, down);
    QFETCH(bool, enabled);
    QFETCH(QPoint, origin);
    button_->SetGlyph(TestGlyph(QImage::Format_RGB32));
    if (down) {
        QTest::mousePress(button_, Qt::LeftButton);
    }
    // Set after the optional press, which a disabled button would ignore.
    button_->setEnabled(enabled);

    // grab paints the widget into a pixmap, so what is checked is what the button draws.
    const QImage drawn = button_->grab().toImage();
    const QImage expected =
        enabled ? button_->Glyph().toImage() : button_->DisabledGlyph().toImage();
    // The blue top-left pixel lands on the origin, and the green top-right pixel lands four pixels
    // to its right.
    QCOMPARE(drawn.pixel(origin), expected.pixel(0, 0));
    QCOMPARE(drawn.pixel(origin + QPoint(4, 0)), expected.pixel(4, 0));
    // The pixel up and to the left of the origin must differ from the blue corner, so the blue
    // starts at the origin rather than merely covering it.
    QVERIFY(drawn.pixel(origin - QPoint(1, 1)) != expected.pixel(0, 0));

    if (down) {
        // Releases the button so that the hold ends before cleanup deletes the window.
        QTest::mouseRelease(button_, Qt::LeftButton);
    }
}

// QTEST_MAIN creates a full application, which the widgets need.
QTEST_MAIN(SpeedButtonTest)
#include "SpeedButtonTest.moc"
