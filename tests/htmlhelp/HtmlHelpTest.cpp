// The help engine on the built Glyphory.chm: what opens, which links it follows, what closes,
// and where its window stands. (What it refuses is RefusedHelpTest's.)
#include "HtmlHelp.h"

#include "ChmArchive.h"
#include "TempDir.h"
#include "htmlhelp/EngineWindows.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <algorithm>

namespace {

const std::string HelpFile = GLYPHORY_TEST_HELP_FILE;

} // namespace

class HtmlHelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QCOMPARE(HelpWindows(), 0);
    }

    // The compiled file records its default topic and title where the engine reads them.
    void systemData_namesTheContentsPage() {
        const auto archive = TChmArchive::Open(HelpFile);
        QVERIFY(archive);
        QCOMPARE(archive->DefaultTopic(), std::string("/index.htm"));
        QCOMPARE(archive->Title(), std::string("Glyphory Help"));
        QVERIFY(archive->Read("/style.css"));
        QVERIFY(!archive->Read("/no-such-page.htm"));
    }

    void systemData_damagedEntriesEndTheReading() {
        using namespace std::string_literals;
        const std::string version = "\3\0\0\0"s;
        const std::string topic = "\2\0\4\0a.h\0"s;
        QCOMPARE(ParseSystemData(version + topic).at(2), std::string("a.h"));
        // A length past the end drops that entry, not the ones before it.
        const auto cut = ParseSystemData(version + topic + "\3\0\x40\0Title"s);
        QCOMPARE(cut.size(), std::size_t{1});
        QVERIFY(ParseSystemData("\3\0"s).empty());
    }

    void contents_firstLocalEntry() {
        QCOMPARE(FirstContentsEntry(R"(<OBJECT><param name="Name" value="Start">
            <param name="local" value="start.htm"></OBJECT>
            <param name="Local" value="second.htm">)"),
                 std::optional<std::string>("start.htm"));
        QCOMPARE(FirstContentsEntry("<UL></UL>"), std::nullopt);
    }

    void display_showsTheDefaultTopic() {
        QWidget* window = ShowHelp(HelpFile);
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), nullptr);
        QCOMPARE(window->windowTitle(), QStringLiteral("Glyphory Help"));
        QTextBrowser* browser = BrowserOf(window);
        QVERIFY(browser != nullptr);
        QCOMPARE(browser->documentTitle(), QStringLiteral("Glyphory Help"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Typing a rack")));
        // Its style sheet came from the file too: the headings take its colour.
        QVERIFY(browser->toHtml().contains(QStringLiteral("#1f4e79")));
    }

    void display_again_raisesTheSameWindow() {
        QWidget* first = ShowHelp(HelpFile);
        QVERIFY(first != nullptr);
        first->hide();
        QCOMPARE(ShowHelp(HelpFile), first);
        QVERIFY(first->isVisible());
        QCOMPARE(HelpWindows(), 1);
    }

    void links_insideFollowed_outsideIgnored() {
        QTextBrowser* browser = BrowserOf(ShowHelp(HelpFile));
        QVERIFY(browser != nullptr);
        emit browser->anchorClicked(browser->source().resolved(QUrl("patterns.htm")));
        QCOMPARE(browser->documentTitle(), QStringLiteral("Patterns and the blank"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("g?y?h?ry")));
        for (const char* away : {"https://example.com/", "file:///etc/passwd", "missing.htm"}) {
            emit browser->anchorClicked(browser->source().resolved(QUrl(away)));
            QCOMPARE(browser->documentTitle(), QStringLiteral("Patterns and the blank"));
        }
    }

    void closeAll_closesEveryWindow() {
        TempDir dir;
        const std::string copy = dir.Write("Copy.chm", TempDir::Read(HelpFile));
        QPointer<QWidget> first = ShowHelp(HelpFile);
        QPointer<QWidget> second = ShowHelp(copy);
        QVERIFY(first && second && first != second);
        QCOMPARE(HelpWindows(), 2);
        QCOMPARE(HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
        QVERIFY(!first && !second);
        // A window the user closed is gone from the engine's list as well.
        QWidget* again = ShowHelp(HelpFile);
        QVERIFY(again != nullptr);
        again->close();
        QTRY_COMPARE(HelpWindows(), 0);
        QVERIFY(ShowHelp(HelpFile) != nullptr);
    }

    // Framed, resizable and inside the screen's free area, at any scale.
    void window_fitsTheScreen() {
        QWidget* window = ShowHelp(HelpFile);
        QVERIFY(window != nullptr);
        QVERIFY(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->windowType(), Qt::Window);
        QVERIFY(window->minimumSize() != window->maximumSize());
        const QRect area = window->screen()->availableGeometry();
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(
                     QStringLiteral("%1 outside %2")
                         .arg(QDebug::toString(window->frameGeometry()), QDebug::toString(area))));
        // 640 × 520 where the screen has room (the offscreen screen at the normal scale); on
        // a smaller one (the same at twice the scale) 80 % of its width and 70 % of its
        // height; centred, so that the frame the window manager adds later still fits.
        const QSize size(std::min(640, area.width() * 80 / 100),
                         std::min(520, area.height() * 70 / 100));
        QCOMPARE(window->size(), size);
        QCOMPARE(window->pos(), area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                        (area.height() - size.height()) / 2));
    }

    void otherCommands_doNothing() {
        QCOMPARE(HtmlHelpA(nullptr, HelpFile.c_str(), 1, 0), nullptr);
        QCOMPARE(HtmlHelpA(nullptr, nullptr, HH_DISPLAY_TOPIC, 0), nullptr);
        QCOMPARE(HelpWindows(), 0);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the program has its application there is no help to show.
    if (HtmlHelpA(nullptr, HelpFile.c_str(), HH_DISPLAY_TOPIC, 0) != nullptr)
        return 1;
    QApplication application(argc, argv);
    HtmlHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HtmlHelpTest.moc"
