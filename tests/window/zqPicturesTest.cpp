// Loading the window's pictures from the resources: a success replaces the bitmap, a failure
// leaves it as it was. The test adds a resource of its own, JPEG "Broken", that is no JPEG.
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

void PicturesTest::failureKeepsTheBitmap_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const auto row = [](const char* tag, const QString& name, const QString& message) {
        QTest::newRow(tag) << name << message;
    };
    row("no such resource", "Nothing", "Resource Nothing not found");
    row("not of type JPEG", "MainIcon", "Resource MainIcon not found");
    row("no JPEG inside", "Broken", QStringLiteral("JPEG error #%1").arg(JERR_NO_SOI));
}

void PicturesTest::failureKeepsTheBitmap() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    const QImage before = bitmap.copy();
    try {
        LoadJPEGResource(bitmap, name);
        QFAIL("no error raised");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
    QCOMPARE(bitmap, before);
}

QTEST_GUILESS_MAIN(PicturesTest)
#include "zqPicturesTest.moc"
