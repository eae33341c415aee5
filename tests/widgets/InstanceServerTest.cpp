// The running instance hears a second start: the request brings its window forward, anything
// else is dropped without harm and leaves the server listening.
#include "widgets/InstanceServer.h"

#include "system/InstanceGuard.h"
#include "system/InstanceRequest.h"
#include "TempDir.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::string_view Name = "Glyphory  - Brimvale Software";

// A client of the server that sends bytes of its own choosing.
class Client {
public:
    explicit Client(const std::string& socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Client() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes) const {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    void EndSending() const { ::shutdown(fd_, SHUT_WR); }
    // True once the server has closed its end, which it does when it is done with a client.
    bool HungUp() const {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 0) != 1)
            return false;
        char byte;
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int fd_ = -1;
};

} // namespace

class InstanceServerTest : public QObject {
    Q_OBJECT

private slots:
    void requestRestoresAMinimizedWindow() {
        const TempDir dir;
        const TInstanceGuard guard(dir.Path(), Name);
        QVERIFY(guard.ListenFd() >= 0);
        QWidget window;
        window.showMinimized();
        QVERIFY(window.isMinimized());
        int calls = 0;
        std::string token;
        const TInstanceServer server(guard.ListenFd(), [&](const std::string& sent) {
            ++calls;
            token = sent;
            BringForward(window, sent);
        });

        ActivatePrevInstance(dir.Path(), Name, "launcher_TIME42");
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }));
        QCOMPARE(token, std::string("launcher_TIME42"));
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void requestActivatesAWindowBehindAnother() {
        const TempDir dir;
        const TInstanceGuard guard(dir.Path(), Name);
        QVERIFY(guard.ListenFd() >= 0);
        QWidget window;
        QWidget other;
        window.show();
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        int calls = 0;
        const TInstanceServer server(guard.ListenFd(), [&](const std::string& token) {
            ++calls;
            BringForward(window, token);
        });

        ActivatePrevInstance(dir.Path(), Name);
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QVERIFY(!window.isMinimized());
    }

    void dropsAnythingButTheRequestAndListensOn() {
        const TempDir dir;
        const TInstanceGuard guard(dir.Path(), Name);
        QVERIFY(guard.ListenFd() >= 0);
        int calls = 0;
        const TInstanceServer server(guard.ListenFd(), [&](const std::string&) { ++calls; });
        const std::string socket = InstanceSocketPath(dir.Path(), Name);

        // One that says nothing and stays must not keep the others waiting.
        const Client silent(socket);
        QVERIFY(silent.Connected());
        const struct {
            std::string sent;
            bool endSending;
        } garbage[] = {
            {"hello\n", false},
            {std::string(100000, 'a'), false},
            {std::string(MaxInstanceRequest * 2, 'a') + "\nactivate\n", false},
            {std::string("activ\0te\n", 9), false},
            {"activate\r\n", false},
            {"activate a token with blanks\n", false},
            {"activate", true},
            {"", true},
        };
        for (const auto& g : garbage) {
            const Client client(socket);
            QVERIFY(client.Connected());
            QVERIFY(g.sent.empty() || client.Send(g.sent));
            if (g.endSending)
                client.EndSending();
            QVERIFY2(QTest::qWaitFor([&] { return client.HungUp(); }),
                     g.sent.substr(0, 20).c_str());
        }
        QCOMPARE(calls, 0);

        ActivatePrevInstance(dir.Path(), Name);
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }));
        QVERIFY(!silent.HungUp());
    }
};

QTEST_MAIN(InstanceServerTest)
#include "InstanceServerTest.moc"
