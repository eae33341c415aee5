// The help engine on files that are no readable help: missing, foreign, cut short, damaged
// so that a careless reader would divide by zero or go round for ever, and files that are no
// regular files. Each gets the engine's box and the engine goes on. A case that hangs is
// stopped by this program's short ctest timeout.
#include "HtmlHelp.h"

#include "TempDir.h"
#include "htmlhelp/EngineBox.h"
#include "htmlhelp/EngineWindows.h"

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace {

const std::string HelpFile = GLYPHORY_TEST_HELP_FILE;

// The built help file with an index page whose one entry names itself, made its directory's
// index root: chmlib's look-up would go round for ever. The directory header lies at 0x78 and
// the one listing page right after it (the file as chmcmd writes it).
std::string WithIndexLoop(std::string file) {
    const auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + std::size_t(i)] = char(value >> (8 * i) & 0xff);
    };
    const std::size_t directory = 0x78;
    const std::size_t page = directory + 0x54;
    put32(directory + 0x1c, 0);
    file.replace(page, 4, "PMGI");
    put32(page + 4, 0x1000 - 8 - 3);
    file.replace(page + 8, 3, std::string("\x01/\x00", 3));
    return file;
}

// The built help file with one field of its compression's control data (the window size at
// 16, the windows between resets at 20) set to 0: chmlib divides by half the one as it opens
// the file, and by a count made from the other on every read of a page.
std::string WithControlDataZero(std::string file, std::size_t field) {
    const std::size_t control = file.find("LZXC");
    if (control != std::string::npos)
        file.replace(control - 4 + field, 4, std::string(4, '\0'));
    return file;
}

// The built help file with compressed blocks of no bytes in its reset table: chmlib divides
// by that length on every read of a page. The table is found through its entry on the one
// listing page: the name, then its section, offset and length in 7-bit groups.
std::string WithEmptyBlocks(std::string file) {
    const std::string name = "::DataSpace/Storage/MSCompressed/Transform/"
                             "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
    std::size_t at = file.find(name, 0x78) + name.size();
    const auto number = [&] {
        std::uint64_t value = 0;
        unsigned char byte = 0;
        do {
            byte = static_cast<unsigned char>(file[at++]);
            value = value << 7 | (byte & 0x7f);
        } while (byte & 0x80);
        return value;
    };
    number(); // the section: 0, uncompressed
    const std::uint64_t offset = number();
    std::uint64_t dataAt = 0;
    for (int i = 7; i >= 0; --i)
        dataAt = dataAt << 8 | static_cast<unsigned char>(file[0x58 + std::size_t(i)]);
    file.replace(dataAt + offset + 0x20, 8, std::string(8, '\0'));
    return file;
}

} // namespace

class RefusedHelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QCOMPARE(HelpWindows(), 0);
    }

    // Whatever is no readable help file gets the engine's own box, and the caller goes on.
    void refused_saysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("not a help file") << QStringLiteral("text");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("damaged") << QStringLiteral("damaged");
        QTest::newRow("index loop") << QStringLiteral("index loop");
        QTest::newRow("control data") << QStringLiteral("control data");
        QTest::newRow("reset table") << QStringLiteral("reset table");
        QTest::newRow("windows per reset") << QStringLiteral("windows per reset");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("device") << QStringLiteral("device");
    }

    void refused_saysSo() {
        QFETCH(QString, kind);
        TempDir dir;
        std::string file = dir.Path() + "/Glyphory.chm";
        if (kind == "text")
            dir.Write("Glyphory.chm", "<html>no help here</html>\n");
        else if (kind == "empty")
            dir.Write("Glyphory.chm", "");
        else if (kind == "damaged") // the directory is there, the pages are cut off
            dir.Write("Glyphory.chm", TempDir::Read(HelpFile).substr(0, 0x1000));
        else if (kind == "index loop")
            dir.Write("Glyphory.chm", WithIndexLoop(TempDir::Read(HelpFile)));
        else if (kind == "control data")
            dir.Write("Glyphory.chm", WithControlDataZero(TempDir::Read(HelpFile), 16));
        else if (kind == "windows per reset")
            dir.Write("Glyphory.chm", WithControlDataZero(TempDir::Read(HelpFile), 20));
        else if (kind == "reset table")
            dir.Write("Glyphory.chm", WithEmptyBlocks(TempDir::Read(HelpFile)));
        else if (kind == "folder")
            QVERIFY(::mkdir(file.c_str(), 0700) == 0);
        else if (kind == "fifo") // a blocking open would wait here for ever
            QVERIFY(::mkfifo(file.c_str(), 0600) == 0);
        else if (kind == "device")
            file = "/dev/zero";
        const std::optional<TEngineBox> box = BoxDuring([&] { QCOMPARE(ShowHelp(file), nullptr); });
        QVERIFY(box);
        QCOMPARE(box->title, QStringLiteral("Glyphory Help"));
        QCOMPARE(box->text, QStringLiteral("Cannot open the file \"%1\".").arg(file.c_str()));
        QCOMPARE(box->icon, QMessageBox::Warning);
        QVERIFY(box->modal);
        QCOMPARE(HelpWindows(), 0);
        // The engine goes on: the good file opens after the box.
        QVERIFY(ShowHelp(HelpFile) != nullptr);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RefusedHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RefusedHelpTest.moc"
