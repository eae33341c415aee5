// Loading the window's pictures from the resources: a success replaces the bitmap with the
// picture for the screen's device pixel ratio, a failure leaves it as it was. The test adds a
// resource of its own, JPEG "Broken", that is no JPEG and has no double-size picture.
#include "zqPictures.h"

#include "widgets/JpegImage.h"
#include "widgets/Resources.h"

#include <QTest>

#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <jerror.h>
#include <jpeglib.h>

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadReplacesTheBitmap();
    void choosesThePictureForTheDevicePixelRatio_data();
    void choosesThePictureForTheDevicePixelRatio();
    void failureKeepsTheBitmap_data();
    void failureKeepsTheBitmap();
};

void PicturesTest::loadReplacesTheBitmap() {
    QImage bitmap;
    LoadJPEGResource(bitmap, QStringLiteral("Logo"));
    QCOMPARE(bitmap.size(), QSize(250, 250));
    const QImage logo = bitmap;

    LoadJPEGResource(bitmap, QStringLiteral("PROMO"));
    QCOMPARE(bitmap.size(), QSize(250, 250));
    QVERIFY(bitmap != logo);
    QCOMPARE(bitmap,
             DecodeJpeg(TResourceStream(QStringLiteral("Promo"), QStringLiteral("JPEG")).Bytes()));
}

void PicturesTest::choosesThePictureForTheDevicePixelRatio_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("pixels");

    const auto row = [](const char* tag, const QString& name, qreal ratio, const QString& resource,
                        int pixels) { QTest::newRow(tag) << name << ratio << resource << pixels; };
    row("logo at 1", "Logo", 1, "Logo", 250);
    row("logo at 2", "Logo", 2, "Logo@2x", 500);
    row("promo at 1", "promo", 1, "Promo", 250);
    row("promo at 2", "promo", 2, "Promo@2x", 500);
    row("between: the sharper one", "Logo", 1.25, "Logo@2x", 500);
    row("below 1: the picture itself", "Logo", 0.75, "Logo", 250);
}

void PicturesTest::choosesThePictureForTheDevicePixelRatio() {
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    QFETCH(QString, resource);
    QFETCH(int, pixels);

    QImage bitmap;
    LoadJPEGResource(bitmap, name, ratio);
    QCOMPARE(bitmap.size(), QSize(pixels, pixels));
    QCOMPARE(bitmap.deviceIndependentSize(), QSizeF(250, 250));
    QImage expected = DecodeJpeg(TResourceStream(resource, QStringLiteral("JPEG")).Bytes());
    expected.setDevicePixelRatio(pixels / 250);
    QCOMPARE(bitmap, expected);
}

void PicturesTest::failureKeepsTheBitmap_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("message");

    const auto row = [](const char* tag, const QString& name, qreal ratio, const QString& message) {
        QTest::newRow(tag) << name << ratio << message;
    };
    const QString noJpeg = QStringLiteral("JPEG error #%1").arg(JERR_NO_SOI);
    row("no such resource", "Nothing", 1, "Resource Nothing not found");
    row("no such resource at 2", "Nothing", 2, "Resource Nothing not found");
    row("not of type JPEG", "MainIcon", 1, "Resource MainIcon not found");
    row("no JPEG inside", "Broken", 1, noJpeg);
    // Without a double-size picture the picture itself is taken, and fails as it would at 1.
    row("no JPEG inside, at 2", "Broken", 2, noJpeg);
}

void PicturesTest::failureKeepsTheBitmap() {
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    QFETCH(QString, message);

    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    const QImage before = bitmap.copy();
    try {
        LoadJPEGResource(bitmap, name, ratio);
        QFAIL("no error raised");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
    QCOMPARE(bitmap, before);
}

QTEST_GUILESS_MAIN(PicturesTest)
#include "zqPicturesTest.moc"
