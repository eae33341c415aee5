// The program's way to the help engine: without the library, with a fake entry point, and
// with the real engine found beside the program.
#include "zqHTMLHelp.h"

#include "htmlhelp/EngineBox.h"
#include "runtime/AppPath.h"

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <dlfcn.h>

#include <vector>

namespace {

struct Call {
    void* caller;
    std::string file;
    std::uint32_t command;
    std::uintptr_t data;
};

std::vector<Call> calls;
int answer = 0;

void* FakeHtmlHelp(void* caller, const char* file, std::uint32_t command, std::uintptr_t data) {
    calls.push_back({caller, file == nullptr ? "(null)" : file, command, data});
    return &answer;
}

int HelpWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->findChild<QTextBrowser*>() != nullptr;
    return count;
}

} // namespace

class HTMLHelpTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before the real library is loaded for good.
    void noLibrary_everyCallGivesZero() {
        for (const char* name :
             {"libglyphory-no-such-help.so", "/nowhere/libglyphory-htmlhelp.so"}) {
            HtmlHelpLibraryName = name;
            LoadHtmlHelp();
            QCOMPARE(HelpLibrary, nullptr);
            QVERIFY(HtmlHelpEntry == nullptr);
            QCOMPARE(CallHtmlHelp(QStringLiteral("Glyphory.chm"), HH_DISPLAY_TOPIC, 0), 0u);
            CloseHtmlHelp();
            QCOMPARE(HelpWindows(), 0);
        }
        HtmlHelpLibraryName = "libglyphory-htmlhelp.so";
    }

    void fakeEntry_getsTheFileInTheProgramsFolder() {
        calls.clear();
        HtmlHelpEntry = FakeHtmlHelp;
        QCOMPARE(CallHtmlHelp(QStringLiteral("Glyphory.chm"), 7, 42),
                 reinterpret_cast<std::uintptr_t>(&answer));
        CloseHtmlHelp();
        QVERIFY(HtmlHelpEntry == nullptr);
        QCOMPARE(calls.size(), std::size_t{2});
        QCOMPARE(calls[0].caller, nullptr);
        QCOMPARE(calls[0].file, ExecutableDir() + "Glyphory.chm");
        QCOMPARE(calls[0].command, 7u);
        QCOMPARE(calls[0].data, 42u);
        // The end closes every window, for no file in particular.
        QCOMPARE(calls[1].file, std::string("(null)"));
        QCOMPARE(calls[1].command, HH_CLOSE_ALL);
        // Once closed, nothing reaches the engine.
        QCOMPARE(CallHtmlHelp(QStringLiteral("Glyphory.chm"), HH_DISPLAY_TOPIC, 0), 0u);
        QCOMPARE(calls.size(), std::size_t{2});
    }

    // The test program lies beside the engine, as the program does, and nothing else on the
    // system's search path holds it.
    void realEngine_fromTheProgramsFolder() {
        LoadHtmlHelp();
        QVERIFY(HelpLibrary != nullptr);
        QVERIFY(HtmlHelpEntry != nullptr);
        void* beside = dlopen(GLYPHORY_TEST_HTMLHELP_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        QCOMPARE(beside, HelpLibrary);
        dlclose(beside);

        QVERIFY(CallHtmlHelp(QStringLiteral("Glyphory.chm"), HH_DISPLAY_TOPIC, 0) != 0);
        QCOMPARE(HelpWindows(), 1);
        // The engine, not the program, says that it cannot open a missing file.
        const auto box = BoxDuring(
            [] { QCOMPARE(CallHtmlHelp(QStringLiteral("Missing.chm"), HH_DISPLAY_TOPIC, 0), 0u); });
        QVERIFY(box);
        QCOMPARE(box->text, QStringLiteral("Cannot open the file \"%1Missing.chm\".")
                                .arg(QString::fromStdString(ExecutableDir())));
        CloseHtmlHelp();
        QCOMPARE(HelpWindows(), 0);
        QVERIFY(HtmlHelpEntry == nullptr);
        QVERIFY(HelpLibrary != nullptr);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    HTMLHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "zqHTMLHelpTest.moc"
