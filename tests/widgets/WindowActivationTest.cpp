// The launcher's time in an X11 startup id, which tells a window manager that guards the focus
// that the user asked for the window.
#include "widgets/WindowActivation.h"

#include <QTest>

class WindowActivationTest : public QObject {
    Q_OBJECT

private slots:
    void startupIdTime_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qulonglong>("time");
        QTest::newRow("launcher's id") << "openbox-1234-host-glyphory-0_TIME5678" << 5678ull;
        QTest::newRow("the last _TIME counts") << "a_TIME1_TIME2" << 2ull;
        QTest::newRow("largest 32-bit time") << "x_TIME4294967295" << 4294967295ull;
        QTest::newRow("one past 32 bits") << "x_TIME4294967296" << 0ull;
        QTest::newRow("no digits") << "x_TIME" << 0ull;
        QTest::newRow("not only digits") << "x_TIME12a" << 0ull;
        QTest::newRow("no _TIME") << "0123456789abcdef" << 0ull;
        QTest::newRow("empty") << "" << 0ull;
    }
    void startupIdTime() {
        QFETCH(QString, id);
        QFETCH(qulonglong, time);
        QCOMPARE(static_cast<qulonglong>(StartupIdTime(id.toStdString())), time);
    }
};

QTEST_GUILESS_MAIN(WindowActivationTest)
#include "WindowActivationTest.moc"
