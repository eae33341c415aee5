// The program's resources found by type and name without regard to case, read through a
// stream that cannot write, and the string table. The test links glyphory_resources as the
// program does, so it also shows that the resources of that static library reach a program.
#include "widgets/Resources.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

// Each slot checks one promise of the resource API against the resources linked in, and each _data
// slot feeds rows to the slot of the same name.
class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void foundWithoutRegardToCase_data();
    void foundWithoutRegardToCase();
    void missingResourceRaises_data();
    void missingResourceRaises();
    void streamReadsButNeverWrites();
    void iconIsASquarePicture();
    void stringsByNumber_data();
    void stringsByNumber();
};

void ResourcesTest::foundWithoutRegardToCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("start");

    // The explicit length keeps the bytes after the zero byte inside, which the plain char*
    // constructor would cut off.
    const QByteArray jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    const auto row = [](const char* tag, const QString& name, const QString& type,
                        const QString& path, const QByteArray& start) {
        QTest::newRow(tag) << name << type << path << start;
    };
    // Only the case of the name and type changes between rows, while the expected path keeps the
    // case in which the resource is stored.
    row("as stored", "Logo", "JPEG", ":/resources/JPEG/Logo", jfif);
    row("upper name, lower type", "LOGO", "jpeg", ":/resources/JPEG/Logo", jfif);
    row("mixed", "pROMO", "Jpeg", ":/resources/JPEG/Promo", jfif);
    row("icon", "mainicon", "Icon", ":/resources/ICON/MainIcon", png);
    // The string table can be reached as a resource too: its entries are stored with their number
    // as the name.
    row("string", "65307", "string", ":/resources/STRING/65307", "www.");
}

void ResourcesTest::foundWithoutRegardToCase() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, path);
    QFETCH(QByteArray, start);

    QCOMPARE(ResourcePath(name, type), path);
    const TResourceStream stream(name, type);
    QVERIFY(stream.Bytes().startsWith(start));
    // The stream's size is that of the whole resource, and reading starts at the first byte.
    QCOMPARE(stream.size(), stream.Bytes().size());
    QCOMPARE(stream.pos(), 0);
}

void ResourcesTest::missingResourceRaises_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");

    const auto row = [](const char* tag, const QString& name, const QString& type,
                        const QString& message) { QTest::newRow(tag) << name << type << message; };
    row("no such name", "Nothing", "JPEG", "Resource Nothing not found");
    // The name alone does not match: Logo exists as a JPEG, so the type must match too.
    row("name of another type", "Logo", "ICON", "Resource Logo not found");
    row("no such type", "Logo", "Skin", "Resource Logo not found");
    // A path given as the name, with an empty type, is not resolved as a path.
    row("a path is no name", "JPEG/Logo", "", "Resource JPEG/Logo not found");
    row("no name", "", "JPEG", "Resource  not found");
}

void ResourcesTest::missingResourceRaises() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, message);

    QCOMPARE(ResourcePath(name, type), QString());
    try {
        TResourceStream stream(name, type);
        // Reached only when the constructor returns, so a stream that opens empty on a miss fails
        // here.
        QFAIL("no error raised");
    } catch (const EResNotFound& error) {
        // The message quotes the name as it was passed, not the type, and keeps both spaces when
        // the name is empty.
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
}

void ResourcesTest::streamReadsButNeverWrites() {
    TResourceStream stream(QStringLiteral("Logo"), QStringLiteral("JPEG"));
    const QByteArray bytes = stream.Bytes();
    QVERIFY(stream.isOpen());
    QVERIFY(!stream.isWritable());

    // Reading goes on from where it stands, as on any device.
    QCOMPARE(stream.read(2), bytes.left(2));
    QVERIFY(stream.seek(bytes.size() - 2));
    QCOMPARE(stream.readAll(), bytes.right(2));
    QVERIFY(stream.atEnd());

    // The warning from writing to a read-only device is expected, and QTest also fails the row if
    // it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ReadOnly device"));
    QCOMPARE(stream.write("xx", 2), -1);
    // Every open mode that would allow writing, including read with append or truncate, is
    // refused, and the stream stays as it was.
    for (QIODevice::OpenMode mode :
         {QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::OpenMode(QIODevice::ReadWrite),
          QIODevice::ReadOnly | QIODevice::Append, QIODevice::ReadOnly | QIODevice::Truncate}) {
        QVERIFY(!stream.open(mode));
        QVERIFY(!stream.isWritable());
    }
    QCOMPARE(stream.Bytes(), bytes);
    // A fresh stream on the same resource gives the same bytes, so nothing written reached the
    // resource itself.
    QCOMPARE(TResourceStream(QStringLiteral("Logo"), QStringLiteral("JPEG")).Bytes(), bytes);
}

void ResourcesTest::iconIsASquarePicture() {
    const TResourceStream stream(QStringLiteral("MainIcon"), QStringLiteral("ICON"));
    const QImage icon = QImage::fromData(stream.Bytes());
    QCOMPARE(icon.size(), QSize(256, 256));
    // Its corners are cut round: the tile stands on transparency.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // (128, 128) is the centre of the 256 by 256 tile.
    QCOMPARE(qAlpha(icon.pixel(128, 128)), 255);
}

void ResourcesTest::stringsByNumber_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    // 65307 is also the name of the STRING resource looked up in foundWithoutRegardToCase, whose
    // bytes start as this text does.
    QTest::newRow("web address") << 65307 << QStringLiteral("www.brimvale.example");
    // A number with no entry, zero and a negative number all give an empty string rather than an
    // error.
    QTest::newRow("missing") << 65308 << QString();
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -65307 << QString();
}

void ResourcesTest::stringsByNumber() {
    QFETCH(int, id);
    QFETCH(QString, text);

    QCOMPARE(LoadResourceString(id), text);
}

// Runs under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
