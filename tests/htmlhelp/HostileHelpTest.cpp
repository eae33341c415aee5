// The help engine on help files written to reach out of them: pages naming pictures and style
// sheets on the local disk, a page and a picture larger than the engine takes.
#include "HtmlHelp.h"

#include "ChmArchive.h"
#include "HelpResources.h"
#include "OpenWatch.h"
#include "TempDir.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <unistd.h>

#include <vector>

namespace {

struct TPage {
    QString name;
    QByteArray bytes;
};

// Compiles pages into a help file in dir with chmcmd, as the build compiles the program's own
// help, and gives its path; the first page is the default topic.
std::string CompileHelp(const TempDir& dir, const std::vector<TPage>& pages) {
    QByteArray project = "[OPTIONS]\nCompiled file=Test.chm\nTitle=Test Help\nDefault topic=" +
                         pages.front().name.toUtf8() + "\n\n[FILES]\n";
    for (const TPage& page : pages) {
        dir.Write(page.name.toStdString(), page.bytes.toStdString());
        project += page.name.toUtf8() + "\n";
    }
    dir.Write("Test.hhp", project.toStdString());
    QProcess chmcmd;
    chmcmd.setWorkingDirectory(QString::fromStdString(dir.Path()));
    // No scan of the pages: it would pull the disk's files named there into the help file.
    chmcmd.start(QStringLiteral(GLYPHORY_TEST_CHMCMD),
                 {"--no-html-scan", "--verbosity", "0", "Test.hhp"});
    chmcmd.waitForFinished(60000);
    return dir.Path() + "/Test.chm";
}

QByteArray Png(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QTextBrowser* ShowHelp(const std::string& file) {
    auto* window = static_cast<QWidget*>(HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0));
    return window == nullptr ? nullptr : window->findChild<QTextBrowser*>();
}

// Lays out and paints the page, so that every picture and style sheet has been asked for.
void Render(QTextBrowser* browser) {
    browser->document()->size();
    browser->grab();
}

// The names the watch saw opened since the last look.
QStringList OpenedNames(TOpenWatch& watch) {
    QStringList names;
    for (const std::string& name : watch.Opened())
        names << QString::fromStdString(name);
    return names;
}

} // namespace

class HostileHelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0); }

    // Pictures and style sheets named by file URL, absolute path, escaping relative path and a
    // relative name that the current folder holds: none of them is opened, while the picture
    // the help file holds is shown.
    void localFiles_neverOpened() {
        TempDir help;
        TempDir bait;
        const QByteArray local = QByteArray::fromStdString(bait.Path());
        const QByteArray png = Png({8, 8});
        for (const char* name : {"url.png", "path.png", "escape.png", "cwd.png", "back.png",
                                 "cell.png", "sheet.css", "sheet2.css", "zero.png"})
            bait.Write(name, name[std::string_view(name).size() - 1] == 's' ? "p { color: red }"
                                                                            : png.toStdString());
        const QByteArray page = "<html><head><title>Bait</title>"
                                "<link rel=\"stylesheet\" href=\"file://" +
                                local +
                                "/sheet.css\">"
                                "<link rel=\"stylesheet\" href=\"" +
                                local +
                                "/sheet2.css\"></head>"
                                "<body background=\"file://" +
                                local +
                                "/back.png\"><p>Pictures:</p>"
                                "<img src=\"file://" +
                                local +
                                "/url.png\">"
                                "<img src=\"" +
                                local +
                                "/path.png\">"
                                "<img src=\"../../../../../../../../../.." +
                                local +
                                "/escape.png\">"
                                "<img src=\"cwd.png\"><img src=\"inside.png\">"
                                "<table><tr><td style=\"background-image: url(" +
                                local +
                                "/cell.png)\">x</td></tr>"
                                "</table></body></html>";
        const std::string file =
            CompileHelp(help, {{"index.htm", page}, {"inside.png", Png({5, 7})}});

        const QString home = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(bait.Path()));
        TOpenWatch watch(bait.Path());
        QTextBrowser* browser = ShowHelp(file);
        QVERIFY(browser != nullptr);
        Render(browser);
        const QStringList opened = OpenedNames(watch);
        QDir::setCurrent(home);

        QCOMPARE(browser->documentTitle(), QStringLiteral("Bait"));
        QCOMPARE(opened, QStringList());
        const QVariant inside =
            browser->document()->resource(QTextDocument::ImageResource, QUrl("inside.png"));
        QCOMPARE(inside.value<QImage>().size(), QSize(5, 7));
        // The watch itself sees opens in that folder.
        bait.Write("check.txt", "");
        QVERIFY(watch.Opened("check.txt"));
    }

    // Every kind of request for something outside the help file is answered, and emptily:
    // a null answer would send Qt's document to the disk.
    void outsideRequests_emptyAnswers_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("url");
        for (const char* url :
             {"file:///dev/zero", "file:///etc/passwd", "/etc/passwd", "data:text/html,<b>x</b>",
              "https://example.com/a.png", "qrc:/x.png", "chm:/no-such.htm", "chm:relative"}) {
            QTest::addRow("page %s", url) << int(QTextDocument::HtmlResource) << url;
            QTest::addRow("picture %s", url) << int(QTextDocument::ImageResource) << url;
            QTest::addRow("style %s", url) << int(QTextDocument::StyleSheetResource) << url;
        }
    }

    void outsideRequests_emptyAnswers() {
        QFETCH(int, type);
        QFETCH(QString, url);
        const auto archive = TChmArchive::Open(GLYPHORY_TEST_HELP_FILE);
        QVERIFY(archive);
        const QVariant answer = THelpResources(*archive).Load(type, QUrl(url));
        QVERIFY(!answer.isNull());
        if (type == QTextDocument::ImageResource)
            QCOMPARE(answer.value<QImage>().size(), QSize(1, 1));
        else
            QVERIFY(answer.toByteArray().isEmpty());
    }

    // A page longer than the engine takes shows its beginning; a picture wider than it shows
    // scaled down; a picture longer than it shows nothing.
    void oversized_showWhatFits() {
        TempDir help;
        const QByteArray words = QByteArray("glyphory ").repeated(160 * 1024);
        const QByteArray big = "<html><body><p>Start of the page.</p><p>" + words +
                               "</p><p>End of the page.</p></body></html>";
        QVERIFY(big.size() > qsizetype(THelpResources::MaxPageBytes));
        QByteArray heavy = Png({4, 4});
        heavy.append(QByteArray(TChmArchive::MaxObjectBytes, '\0'));
        const std::string file = CompileHelp(
            help, {{"index.htm", "<html><body><img src=\"wide.png\"><img src=\"heavy.png\">"
                                 "</body></html>"},
                   {"wide.png", Png({THelpResources::MaxPictureSide * 2, 4})},
                   {"heavy.png", heavy},
                   {"big.htm", big}});
        QTextBrowser* browser = ShowHelp(file);
        QVERIFY(browser != nullptr);
        Render(browser);
        const auto picture = [browser](const char* name) {
            return browser->document()
                ->resource(QTextDocument::ImageResource, QUrl(name))
                .value<QImage>()
                .size();
        };
        QCOMPARE(picture("wide.png"), QSize(THelpResources::MaxPictureSide, 2));
        QCOMPARE(picture("heavy.png"), QSize(1, 1));

        emit browser->anchorClicked(browser->source().resolved(QUrl("big.htm")));
        const QString text = browser->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Start of the page.")));
        QVERIFY(!text.contains(QStringLiteral("End of the page.")));
        QVERIFY(text.size() > qsizetype(THelpResources::MaxPageBytes) * 9 / 10);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    HostileHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HostileHelpTest.moc"
