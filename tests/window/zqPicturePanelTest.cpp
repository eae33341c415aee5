// The picture panel over a window: it covers the window and follows its size, paints its
// bitmap over the panel colour, and hides on a left click on itself.
//
// Mouse events go through the window, as the window system delivers them, so that a click on
// a child label reaches the label first, as it would for a person.
#define QTEST_QPA_MOUSE_HANDLING

#include "zqPicturePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QRgb PanelColour = qRgb(12, 34, 56);
const QRgb Red = qRgb(220, 0, 0);
const QRgb Green = qRgb(0, 200, 0);
const QRgb Blue = qRgb(0, 0, 255);

// width x height, red on the left half and green on the right, with a blue top-left pixel.
QImage TestBitmap(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(Red));
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(Green));
    painter.end();
    image.setPixel(0, 0, Blue);
    return image;
}

// The colour the bitmap should show at point, or the panel colour where it shows none.
QRgb ExpectedAt(const QImage& bitmap, QPoint point) {
    if (!bitmap.rect().contains(point) || qAlpha(bitmap.pixel(point)) == 0)
        return PanelColour;
    return bitmap.pixel(point) | 0xFF000000;
}

} // namespace

class PicturePanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coversTheWindowAndFollowsItsSize();
    void staysAboveControlsMadeLater();
    void paintsTheBitmapOverThePanelColour_data();
    void paintsTheBitmapOverThePanelColour();
    void paintsADoubleSizeBitmapAtHalfItsPixelSize();
    void hidesOnALeftClickOnItself_data();
    void hidesOnALeftClickOnItself();
    void clickedMayDeleteThePanel();

private:
    std::unique_ptr<QWidget> window_;
    QLineEdit* control_ = nullptr;
    TZQPanel* panel_ = nullptr;
    QLabel* label_ = nullptr;
};

void PicturePanelTest::init() {
    // A window with a control made before the panel, and a label on the panel where the web
    // address will stand.
    window_ = std::make_unique<QWidget>();
    window_->resize(250, 250);
    control_ = new QLineEdit(window_.get());
    control_->setGeometry(10, 200, 100, 24);
    panel_ = new TZQPanel(window_.get());
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, QColor(PanelColour));
    panel_->setPalette(palette);
    label_ = new QLabel(QStringLiteral("www.brimvale.example"), panel_);
    label_->setGeometry(90, 220, 160, 30);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PicturePanelTest::cleanup() {
    window_.reset();
}

void PicturePanelTest::coversTheWindowAndFollowsItsSize() {
    QCOMPARE(panel_->geometry(), QRect(0, 0, 250, 250));
    QCOMPARE(window_->childAt(20, 210), panel_);
    QVERIFY(panel_->isVisible());
    QVERIFY(panel_->Bitmap.isNull());

    window_->resize(320, 180);
    QTRY_COMPARE(panel_->geometry(), QRect(0, 0, 320, 180));

    // A window resized while hidden gets its resize when shown again.
    window_->hide();
    window_->resize(200, 260);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_COMPARE(panel_->geometry(), QRect(0, 0, 200, 260));
}

void PicturePanelTest::staysAboveControlsMadeLater() {
    auto* later = new QLineEdit(window_.get());
    later->setGeometry(10, 10, 100, 24);
    later->show();
    QCOMPARE(window_->childAt(20, 20), panel_);
    QCOMPARE(window_->childAt(20, 210), panel_);
}

void PicturePanelTest::paintsTheBitmapOverThePanelColour_data() {
    QTest::addColumn<QImage>("bitmap");

    QTest::newRow("empty") << QImage();
    QTest::newRow("smaller than the panel") << TestBitmap(100, 60);
    QTest::newRow("larger than the panel") << TestBitmap(300, 400);
    QTest::newRow("24-bit, as decoded")
        << TestBitmap(250, 250).convertToFormat(QImage::Format_RGB888);

    // The transparent part shows the panel colour, not what was there before.
    QImage holes = TestBitmap(100, 60, QImage::Format_ARGB32);
    for (int y = 20; y < 40; ++y)
        for (int x = 10; x < 90; ++x)
            holes.setPixel(x, y, qRgba(0, 0, 0, 0));
    QTest::newRow("with transparency") << holes;
}

void PicturePanelTest::paintsTheBitmapOverThePanelColour() {
    QFETCH(QImage, bitmap);

    panel_->SetBitmap(bitmap);
    const QImage drawn = panel_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(250, 250));
    // Every pixel but those of the label in the lower-right corner.
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (label_->geometry().contains(x, y))
                continue;
            const QRgb expected = ExpectedAt(bitmap, QPoint(x, y));
            if (drawn.pixel(x, y) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("pixel (%1, %2) is %3, not %4")
                        .arg(x)
                        .arg(y)
                        .arg(QColor(drawn.pixel(x, y)).name(), QColor(expected).name())));
        }
    }
}

// The picture drawn at twice the size for a screen of ratio 2 covers the same part of the panel
// as the picture it stands for. On such a screen (the test runs a second time with
// QT_SCALE_FACTOR=2) each of its pixels is one screen pixel: nothing is stretched or blurred.
void PicturePanelTest::paintsADoubleSizeBitmapAtHalfItsPixelSize() {
    QImage bitmap = TestBitmap(200, 120);
    bitmap.setDevicePixelRatio(2);
    panel_->SetBitmap(bitmap);
    const QImage drawn = panel_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int ratio = qRound(drawn.devicePixelRatio());
    QCOMPARE(drawn.size(), QSize(250, 250) * ratio);

    // Well inside each part, away from the edges that smooth scaling blends.
    const auto at = [&](int x, int y) { return drawn.pixel(x * ratio, y * ratio); };
    QCOMPARE(at(20, 30), Red);
    QCOMPARE(at(80, 30), Green);
    QCOMPARE(at(150, 30), PanelColour);
    QCOMPARE(at(50, 100), PanelColour);
    if (ratio == 2) {
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (drawn.pixel(x, y) != bitmap.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y)));
    }
}

void PicturePanelTest::hidesOnALeftClickOnItself_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("hides");

    const QPoint onPanel(40, 40);
    const QPoint elsewhereOnPanel(200, 100);
    const QPoint onLabel(150, 235);
    const QPoint outside(260, 40);
    QTest::newRow("left click") << Qt::LeftButton << onPanel << onPanel << true;
    QTest::newRow("left, released elsewhere on it")
        << Qt::LeftButton << onPanel << elsewhereOnPanel << true;
    QTest::newRow("right click") << Qt::RightButton << onPanel << onPanel << false;
    QTest::newRow("middle click") << Qt::MiddleButton << onPanel << onPanel << false;
    QTest::newRow("click on the label") << Qt::LeftButton << onLabel << onLabel << false;
    QTest::newRow("pressed on the label") << Qt::LeftButton << onLabel << onPanel << false;
    QTest::newRow("released on the label") << Qt::LeftButton << onPanel << onLabel << false;
    QTest::newRow("released outside") << Qt::LeftButton << onPanel << outside << false;
}

void PicturePanelTest::hidesOnALeftClickOnItself() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, hides);

    QSignalSpy clicked(panel_, &TZQPanel::Clicked);
    bool visibleWhenClicked = false;
    connect(panel_, &TZQPanel::Clicked, this, [&] { visibleWhenClicked = panel_->isVisible(); });

    QTest::mousePress(panel_, button, {}, press);
    QTest::mouseRelease(panel_, button, {}, release);

    QCOMPARE(panel_->isVisible(), !hides);
    QCOMPARE(clicked.count(), hides ? 1 : 0);
    QCOMPARE(visibleWhenClicked, hides);
    // The window and its controls stay as they were.
    QVERIFY(window_->isVisible());
    QVERIFY(label_->isVisibleTo(panel_));
}

void PicturePanelTest::clickedMayDeleteThePanel() {
    connect(panel_, &TZQPanel::Clicked, panel_, [this] {
        delete panel_;
        panel_ = nullptr;
    });
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(panel_, nullptr);
    QCOMPARE(window_->childAt(20, 210), control_);
}

QTEST_MAIN(PicturePanelTest)
#include "zqPicturePanelTest.moc"
