// JPEG decoding through libjpeg: the program's pictures, pictures of any size and colour
// model, and what is no whole JPEG, refused with libjpeg's own message number.
#include "widgets/JpegImage.h"

#include "widgets/Resources.h"

#include <QImage>
#include <QTest>

#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <unistd.h>

namespace {

// Reads the program's resource of this name and of type JPEG into memory; the tests below decode
// these bytes as they are, cut short, or with patched headers or inserted bytes.
QByteArray Picture(const char* name) {
    return TResourceStream(QString::fromLatin1(name), QStringLiteral("JPEG")).Bytes();
}

// The colours a test picture shows: A in its first 16 rows, B below. libjpeg smooths the
// subsampled colour across the edge, so the rows near it show neither.
const QRgb ColourA = qRgb(200, 40, 90);
const QRgb ColourB = qRgb(30, 160, 220);
const QRgb GreyA = qRgb(70, 70, 70);
const QRgb GreyB = qRgb(190, 190, 190);

// Rows 12 to 19, four on each side of row 16 where Expected switches from A to B; the pixel check
// skips them.
bool NearTheEdge(int y) {
    return y >= 12 && y < 20;
}

// Both the encoder and the pixel check use this one function, so the picture drawn and the colour
// expected cannot drift apart: row 15 gives A, row 16 gives B.
QRgb Expected(int y, bool grey) {
    if (grey)
        return y < 16 ? GreyA : GreyB;
    return y < 16 ? ColourA : ColourB;
}

// A picture of width x height encoded by libjpeg at quality 100, in colour (YCbCr, 2x2
// subsampled) or in grey, baseline or progressive.
QByteArray EncodeJpeg(int width, int height, bool grey, bool progressive) {
    // err must be set before jpeg_create_compress, because libjpeg reports errors through it from
    // the moment the object is created.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With buffer null, libjpeg allocates the output itself and grows it as needed; after
    // compression, buffer and size describe the whole file, and the caller must free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set first; for RGB
    // input the defaults store YCbCr with 2x2 chroma subsampling.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // This replaces the default scan script and must come after jpeg_set_defaults, which would
    // otherwise reset it.
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row buffer is reused for every scanline: width times components bytes, so 17 colour
    // pixels take 51 bytes.
    QByteArray row(width * cinfo.input_components, '\0');
    for (int y = 0; y < height; ++y) {
        const QRgb colour = Expected(y, grey);
        for (int x = 0; x < width; ++x) {
            if (grey) {
                // Grey pictures store the grey level of the colour, so GreyA (70, 70, 70) is
                // written as 70.
                row[x] = static_cast<char>(qGray(colour));
            } else {
                row[3 * x] = static_cast<char>(qRed(colour));
                row[3 * x + 1] = static_cast<char>(qGreen(colour));
                row[3 * x + 2] = static_cast<char>(qBlue(colour));
            }
        }
        // jpeg_write_scanlines takes an array of row pointers; here the array holds one row.
        auto* line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    // Finishing writes the end marker into the buffer; destroying afterwards releases libjpeg's
    // own memory but not the output buffer, which is copied and then freed.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return jpeg;
}

// Each channel may be off by up to 4 levels, so (200, 40, 90) matches (203, 37, 94) but not (205,
// 40, 90).
bool Near(QRgb a, QRgb b) {
    const int tolerance = 4;
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The picture with its frame header claiming width x height pixels.
QByteArray WithSize(QByteArray jpeg, int width, int height) {
    // After the two bytes FF C0 come a two-byte length and a one-byte precision, so the height is
    // at offsets 5 and 6 and the width at 7 and 8, high byte first: 8193 = 0x2001 becomes 0x20 and
    // 0x01.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// Collects what is written to standard error (the file descriptor, where libjpeg writes) from
// its construction to Stop(); the destructor puts standard error back in any case.
class StandardErrorCapture {
public:
    // stderr is flushed first so that text buffered earlier is not captured; then descriptor 2 is
    // saved and pointed at the temporary file, which catches writes through stdio and direct
    // writes alike.
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(fileno(capture_), STDERR_FILENO);
    }
    // Restore does nothing if Stop already ran; closing the tmpfile removes it.
    ~StandardErrorCapture() {
        Restore();
        std::fclose(capture_);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Restoring before reading means nothing more lands in the file; rewind drops capture_'s
    // buffer and seeks to the start, so the bytes written through descriptor 2 are read back.
    QByteArray Stop() {
        Restore();
        QByteArray written;
        std::rewind(capture_);
        char chunk[256];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, capture_)) > 0;)
            written.append(chunk, static_cast<qsizetype>(n));
        return written;
    }

private:
    // saved_ = -1 marks standard error as restored, so a second call does nothing; the flush sends
    // any text still buffered in stderr to the capture file before descriptor 2 is switched back.
    void Restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    // Members are initialised before the constructor body runs, so the file exists by the time
    // descriptor 2 is pointed at it.
    std::FILE* capture_ = std::tmpfile();
    int saved_ = -1;
};

} // namespace

class JpegImageTest : public QObject {
    Q_OBJECT

private slots:
    void decodesTheProgramsPictures_data();
    void decodesTheProgramsPictures();
    void decodesAnySizeAndColourModel_data();
    void decodesAnySizeAndColourModel();
    void refusesWhatIsNoWholeJpeg_data();
    void refusesWhatIsNoWholeJpeg();
    void otherWarningsAreNoErrorAndNothingIsPrinted();
};

void JpegImageTest::decodesTheProgramsPictures_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QPoint>("darkBluish");

    QTest::newRow("Logo") << Picture("Logo") << QPoint(2, 2);
    // The corner the web address is drawn on.
    QTest::newRow("Promo") << Picture("Promo") << QPoint(240, 240);
}

void JpegImageTest::decodesTheProgramsPictures() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QPoint, darkBluish);

    // Both pictures decode to 250 by 250 pixels in three bytes per pixel.
    const QImage image = DecodeJpeg(jpeg);
    QCOMPARE(image.size(), QSize(250, 250));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // Red and blue in their places: both pictures are dark blue to violet there.
    const QRgb pixel = image.pixel(darkBluish);
    // With red and blue swapped, blue would no longer exceed red there; the grey level below 80
    // checks that the pixel is dark.
    QVERIFY2(qBlue(pixel) > qRed(pixel) && qGray(pixel) < 80, qPrintable(QColor(pixel).name()));
}

void JpegImageTest::decodesAnySizeAndColourModel_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("progressive");

    // Sizes of 1x1 and 17x3 are not whole multiples of the 16-pixel blocks that 2x2 subsampling
    // uses; pictures under 16 rows show only colour A.
    QTest::newRow("one pixel") << 1 << 1 << false << false;
    QTest::newRow("odd size") << 17 << 3 << false << false;
    QTest::newRow("two colours") << 40 << 32 << false << false;
    QTest::newRow("progressive") << 250 << 250 << false << true;
    QTest::newRow("grey") << 33 << 20 << true << false;
    QTest::newRow("grey progressive") << 9 << 40 << true << true;
}

void JpegImageTest::decodesAnySizeAndColourModel() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, grey);
    QFETCH(bool, progressive);

    const QImage image = DecodeJpeg(EncodeJpeg(width, height, grey, progressive));
    QCOMPARE(image.size(), QSize(width, height));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // The condition !NearTheEdge(y) stops the inner loop before its first pass, so rows 12 to
        // 19 are skipped whole.
        for (int x = 0; x < width && !NearTheEdge(y); ++x) {
            if (!Near(image.pixel(x, y), Expected(y, grey)))
                QFAIL(qPrintable(
                    QStringLiteral("pixel (%1, %2) is %3, not %4")
                        .arg(x)
                        .arg(y)
                        .arg(QColor(image.pixel(x, y)).name(), QColor(Expected(y, grey)).name())));
        }
    }
}

void JpegImageTest::refusesWhatIsNoWholeJpeg_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("messageCode");

    // Each row pairs an input with the libjpeg message code that DecodeJpeg must report; cut data
    // raises the warning JWRN_JPEG_EOF, which these rows expect to be refused like an error.
    const QByteArray logo = Picture("Logo");
    QTest::newRow("empty") << QByteArray() << int(JERR_INPUT_EMPTY);
    QTest::newRow("no JPEG") << QByteArray("GIF89a, say") << int(JERR_NO_SOI);
    QTest::newRow("start marker alone") << QByteArray("\xFF\xD8", 2) << int(JWRN_JPEG_EOF);
    QTest::newRow("cut in the header") << logo.left(300) << int(JWRN_JPEG_EOF);
    QTest::newRow("cut in the picture") << logo.left(logo.size() / 2) << int(JWRN_JPEG_EOF);
    QTest::newRow("end marker missing") << logo.chopped(2) << int(JWRN_JPEG_EOF);
    // Only the header changes; the data that follows is still the 250 by 250 logo's.
    QTest::newRow("too many pixels") << WithSize(logo, 8192, 8193) << int(JERR_IMAGE_TOO_BIG);
    QTest::newRow("no pixels") << WithSize(logo, 0, 250) << int(JERR_EMPTY_IMAGE);
}

void JpegImageTest::refusesWhatIsNoWholeJpeg() {
    QFETCH(QByteArray, data);
    QFETCH(int, messageCode);

    try {
        DecodeJpeg(data);
        QFAIL("no error raised");
    } catch (const EJPEG& error) {
        // The message is built from the code alone, not from libjpeg's text.
        QCOMPARE(QString::fromStdString(error.Message()),
                 QStringLiteral("JPEG error #%1").arg(messageCode));
        QCOMPARE(error.MessageCode(), messageCode);
    }
}

void JpegImageTest::otherWarningsAreNoErrorAndNothingIsPrinted() {
    // Bytes between two markers are corrupt data that libjpeg warns about and skips.
    QByteArray jpeg = Picture("Promo");
    // Offset 2 is just past the start marker, so the two bytes sit between it and the next marker.
    jpeg.insert(2, QByteArray("\x12\x34", 2));

    // Both the warning decode and the failing one run inside the capture, and neither may print
    // anything.
    StandardErrorCapture standardError;
    const QImage image = DecodeJpeg(jpeg);
    QVERIFY_THROWS_EXCEPTION(EJPEG, DecodeJpeg(jpeg.left(1000)));
    const QByteArray printed = standardError.Stop();

    // The skipped bytes leave the picture unchanged, so it matches the intact decode.
    QCOMPARE(image, DecodeJpeg(Picture("Promo")));
    QCOMPARE(printed, QByteArray());
}

QTEST_GUILESS_MAIN(JpegImageTest)
#include "JpegImageTest.moc"
