// How the window comes up: skinned and centred under the logo, the logo's wait and what ends
// it, the promotional picture behind the title-bar button, the web link and the caption.
#include "zqGlyphory.h"

#include "widgets/Application.h"
#include "skin/SkinData.h"
#include "TempDir.h"
#include "zqPicturePanel.h"
#include "zqPictures.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// A logo wait that only a click, the title-bar button or closing can end in a test's time.
const TStartupTiming Endless{1, 100'000'000, 200};
const TStartupTiming Quick{1, 3, 200};

QImage Picture(const char* name) {
    QImage picture;
    LoadJPEGResource(picture, QString::fromLatin1(name));
    return picture;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<TfrmGlyphory> form;
    QStringList errors;

    void Create(TStartupTiming timing) {
        dir = std::make_unique<TempDir>();
        const std::vector<std::string> words = {"glory", "gory", "orgy"};
        dir->Write("OSPD.lex", LexiconBytes(LetterCount(words), LexiconBody(words)));
        form = std::make_unique<TfrmGlyphory>(QString::fromStdString(dir->Path() + "/"), timing);
    }

    // Runs action once the start-up message's logo wait is under way.
    static void During(std::function<void()> action) { QTimer::singleShot(20, action); }

private slots:
    void init() {
        errors.clear();
        TApplication::Instance()->SetErrorBox(
            [this](const QString&, const QString& text) { errors.append(text); });
    }

    void cleanup() {
        form.reset();
        dir.reset();
    }

    void theLogoCoversTheWindowThenThePromoWaitsHidden() {
        Create(Quick);
        QCOMPARE(errors, QStringList());
        QVERIFY(form->SkinReady);
        QVERIFY(form->SkinData->IsSkinned(form.get()));
        QVERIFY(form->pnPicture->isVisible());
        QCOMPARE(form->pnPicture->Bitmap, Picture("Logo"));

        QTRY_VERIFY(form->lbWebLink != nullptr);
        QVERIFY(!form->pnPicture->isVisible());
        QCOMPARE(form->pnPicture->Bitmap, Picture("Promo"));
        QCOMPARE(form->pnPicture->Bitmap.size(), QSize(250, 250));
        // The web address at the picture's lower right: 5 pixels from the right edge, its
        // bottom 8 pixels above the bottom edge, in yellow over the picture.
        QLabel* link = form->lbWebLink;
        QCOMPARE(link->parentWidget(), form->pnPicture);
        QCOMPARE(link->text(), QStringLiteral("www.brimvale.example"));
        QCOMPARE(link->geometry().right() + 1, 250 - 5);
        QCOMPARE(link->geometry().bottom() + 1, 250 - 8);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 209, 87));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!link->autoFillBackground());
    }

    void theWindowIsCentredWithTheFocusOnHelp() {
        Create(Quick);
        QTRY_VERIFY(form->lbWebLink != nullptr);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QSize outer = form->frameGeometry().size();
        QCOMPARE(form->frameGeometry().topLeft(), QPoint((screen.width() - outer.width()) / 2,
                                                         (screen.height() - outer.height()) / 2));
        QCOMPARE(form->focusWidget(), form->btnHelp);
    }

    void aClickOnTheLogoEndsTheWait() {
        Create(Endless);
        During([this] { QTest::mouseClick(form->pnPicture, Qt::LeftButton, {}, QPoint(20, 20)); });
        QTRY_VERIFY(form->lbWebLink != nullptr);
        QVERIFY(!form->pnPicture->isVisible());
        QCOMPARE(form->pnPicture->Bitmap, Picture("Promo"));
    }

    void theTitleBarButtonEndsTheWaitAndThenShowsAndHidesThePromo() {
        Create(Endless);
        During([this] { QCoreApplication::postEvent(form.get(), new TSkinButtonEvent(5)); });
        QTRY_VERIFY(form->lbWebLink != nullptr);
        QVERIFY(!form->pnPicture->isVisible());
        for (bool shown : {true, false, true}) {
            QCoreApplication::postEvent(form.get(), new TSkinButtonEvent(5));
            QTRY_COMPARE(form->pnPicture->isVisible(), shown);
        }
        // A click on the picture hides it too.
        QTest::mouseClick(form->pnPicture, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!form->pnPicture->isVisible());
    }

    void otherButtonKindsChangeNothing() {
        Create(Quick);
        QTRY_VERIFY(form->lbWebLink != nullptr);
        for (int kind : {6, 10, 13, 99}) {
            TSkinButtonEvent button(kind);
            QCoreApplication::sendEvent(form.get(), &button);
            QVERIFY(!form->pnPicture->isVisible());
        }
        QCOMPARE(errors, QStringList());
    }

    void closingDuringTheLogoMakesNoPromo() {
        Create(Endless);
        During([this] { form->close(); });
        QTRY_VERIFY(!form->isVisible());
        QTest::qWait(20); // the start-up handler has returned
        QVERIFY(form->lbWebLink == nullptr);
        QCOMPARE(form->pnPicture->Bitmap, Picture("Logo"));
    }

    void theWebLinkOpensTheDesktopsBrowserWithTheAddress() {
        // A desktop whose browser for web pages records its arguments.
        TempDir desktop;
        const std::string record = desktop.Path() + "/arguments";
        const std::string browser =
            desktop.Write("browser", "#!/bin/sh\nprintf '%s|' \"$@\" > " + record + "\n");
        std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(desktop.Path() + "/data/mime");
        std::filesystem::create_directories(desktop.Path() + "/data/applications");
        std::filesystem::create_directories(desktop.Path() + "/config");
        desktop.Write("data/mime/globs2", "50:text/html:*.htm\n");
        desktop.Write("data/applications/probe.desktop",
                      "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + browser + " %u\n");
        desktop.Write("config/mimeapps.list", "[Default Applications]\ntext/html=probe.desktop\n");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(desktop.Path() + "/data"));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(desktop.Path() + "/none"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(desktop.Path() + "/config"));
        qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(desktop.Path() + "/none"));

        Create(Quick);
        QTRY_VERIFY(form->lbWebLink != nullptr);
        TSkinButtonEvent button(5);
        QCoreApplication::sendEvent(form.get(), &button);
        QVERIFY(form->pnPicture->isVisible());
        QTest::mouseClick(form->lbWebLink, Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(QString::fromStdString(record)));
        QTRY_COMPARE(QString::fromStdString(TempDir::Read(record)),
                     QStringLiteral("www.brimvale.example|"));
        QVERIFY(form->pnPicture->isVisible()); // the label's click is not the panel's
        QCOMPARE(errors, QStringList());

        // Without a browser for web pages a click does nothing visible.
        std::filesystem::remove(record);
        desktop.Write("config/mimeapps.list", "");
        desktop.Write("data/applications/probe.desktop", "");
        QTest::mouseClick(form->lbWebLink, Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(QString::fromStdString(record)));
        QCOMPARE(errors, QStringList());
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            qunsetenv(name);
    }

    void theCaptionCarriesTheProgramsVersion() {
        Create(Quick);
        QCOMPARE(form->windowTitle(), QStringLiteral("Glyphory - v" GLYPHORY_TEST_VERSION));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Glyphory  - Brimvale Software"));
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "zqGlyphoryStartupTest.moc"
