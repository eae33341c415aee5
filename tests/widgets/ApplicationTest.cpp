#include "widgets/Application.h"

#include "runtime/Exceptions.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct ShownError {
    QString title;
    QString text;
};

// Qt's widget layer is built without exception cleanups: an error that unwinds through
// QApplication::notify skips the destructor of the copy of the mouse event it made there. Those
// few hundred bytes per error are Qt's loss, so the leak checker looks away while one happens.
template <typename Action> void AllowingQtUnwindLeaks(Action action) {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler disabler;
#endif
    action();
}

const QEvent::Type FailEvent = QEvent::Type(QEvent::User + 1);

// Fails in its event handlers the way the window's handlers fail on a damaged lexicon.
class FailingWidget : public QWidget {
public:
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* /*event*/) override {
        throw Exception("Lexicon Array : Index Out Of Bounds");
    }
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { ++releases; }
    void customEvent(QEvent* event) override {
        if (event->type() == FailEvent) {
            throw Exception("Read beyond end of file");
        }
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void errorBoxText_data();
    void errorBoxText();

    void instanceIsTheApplication();
    void errorInAnEventHandlerIsShownOnceAndTheProgramGoesOn();
    void errorTextIsReadAsUtf8();
    void failingErrorBoxIsCalledOncePerError();
    void errorWhileTheBoxIsUpOpensNoSecondBox();
    void defaultBoxIsACriticalMessageWithOneOkButton();

private:
    std::vector<ShownError> shown_;
};

void ApplicationTest::init() {
    shown_.clear();
    TApplication::Instance()->SetTitle("Glyphory");
    TApplication::Instance()->SetErrorBox([this](const QString& title, const QString& text) {
        shown_.push_back({title, text});
    });
}

void ApplicationTest::cleanup() {
    TApplication::Instance()->SetErrorBox({});
}

void ApplicationTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("letter") << "Out of memory"
                            << "Out of memory.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Error!"
                                      << "Error!";
    QTest::newRow("closing parenthesis") << "Index (5)"
                                         << "Index (5)";
    QTest::newRow("hyphen, just before '.'") << "Well-"
                                             << "Well-";
    QTest::newRow("slash, just after '.'") << "Path /"
                                           << "Path /.";
    QTest::newRow("digit") << "I/O error 42"
                           << "I/O error 42.";
    QTest::newRow("question mark comes after '.'") << "Why?"
                                                   << "Why?.";
    QTest::newRow("blank") << "Trailing "
                           << "Trailing ";
    QTest::newRow("beyond ASCII") << QString::fromUtf8("Café") << QString::fromUtf8("Café.");
    QTest::newRow("empty") << ""
                           << "";
}

void ApplicationTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
}

void ApplicationTest::instanceIsTheApplication() {
    QCOMPARE(TApplication::Instance(), qApp);
}

void ApplicationTest::errorInAnEventHandlerIsShownOnceAndTheProgramGoesOn() {
    FailingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // Through the window, as the window system delivers it.
    AllowingQtUnwindLeaks([&widget] { QTest::mousePress(widget.windowHandle(), Qt::LeftButton); });

    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].title, TApplication::Instance()->Title());
    QCOMPARE(shown_[0].text, QString("Lexicon Array : Index Out Of Bounds."));

    QTest::mouseRelease(widget.windowHandle(), Qt::LeftButton);
    QCOMPARE(widget.releases, 1);

    // Errors in events from the event loop itself are caught the same way.
    QCoreApplication::postEvent(&widget, new QEvent(FailEvent));
    bool later = false;
    QTimer::singleShot(0, &widget, [&later] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(shown_.size(), size_t{2});
    QCOMPARE(shown_[1].text, QString("Read beyond end of file."));
}

void ApplicationTest::errorTextIsReadAsUtf8() {
    TApplication::Instance()->HandleException(Exception("Fichier « mots » introuvable"));
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString::fromUtf8("Fichier « mots » introuvable."));
}

void ApplicationTest::failingErrorBoxIsCalledOncePerError() {
    int calls = 0;
    TApplication::Instance()->SetErrorBox([&calls](const QString&, const QString&) {
        ++calls;
        throw Exception("No window");
    });
    QTest::ignoreMessage(QtCriticalMsg, "Disk full.");
    QTest::ignoreMessage(QtCriticalMsg, "The error box failed: No window");
    QTest::ignoreMessage(QtCriticalMsg, "Read beyond end of file.");
    QTest::ignoreMessage(QtCriticalMsg, "The error box failed: No window");

    TApplication::Instance()->HandleException(Exception("Disk full"));
    QCOMPARE(calls, 1);

    // The failure left nothing behind: the next error tries the box again.
    FailingWidget widget;
    QEvent fail(FailEvent);
    QCoreApplication::sendEvent(&widget, &fail);
    QCOMPARE(calls, 2);
}

void ApplicationTest::errorWhileTheBoxIsUpOpensNoSecondBox() {
    FailingWidget widget;
    TApplication::Instance()->SetErrorBox(
        [this, &widget](const QString& title, const QString& text) {
            shown_.push_back({title, text});
            QEvent fail(FailEvent);
            QCoreApplication::sendEvent(&widget, &fail);
        });
    QTest::ignoreMessage(QtCriticalMsg, "Read beyond end of file.");

    TApplication::Instance()->HandleException(Exception("Disk full"));
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("Disk full."));

    // Once the box is closed, the next error shows again.
    TApplication::Instance()->SetErrorBox([this](const QString& title, const QString& text) {
        shown_.push_back({title, text});
    });
    QEvent fail(FailEvent);
    QCoreApplication::sendEvent(&widget, &fail);
    QCOMPARE(shown_.size(), size_t{2});
}

void ApplicationTest::defaultBoxIsACriticalMessageWithOneOkButton() {
    TApplication::Instance()->SetErrorBox({});
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = true;
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });

    TApplication::Instance()->HandleException(Exception("Disk full"));

    QVERIFY(seen);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(title, QString("Glyphory"));
    QCOMPARE(text, QString("Disk full."));
    QCOMPARE(buttons.size(), 1);
    QVERIFY(modal);
}

// The test needs the application object to be a TApplication, which QTEST_MAIN cannot make.
int main(int argc, char** argv) {
    if (TApplication::Instance() != nullptr) {
        std::fputs("Instance() is set before the application exists\n", stderr);
        return 1;
    }
    int result = 0;
    {
        TApplication app(argc, argv);
        ApplicationTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (TApplication::Instance() != nullptr) {
        std::fputs("Instance() is still set after the application is gone\n", stderr);
        return 1;
    }
    return result;
}

#include "ApplicationTest.moc"
