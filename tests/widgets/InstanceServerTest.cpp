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
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::string_view Name = "Glyphory  - Brimvale Software";

using namespace std::chrono_literals;

// A client of the server that sends bytes of its own choosing. Connecting does not wait: a
// client the socket's queue has no room for is not connected.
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
    int Fd() const { return fd_; }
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

// The descriptors this process has open.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The CPU time this process has used, in seconds.
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A guard in a folder of its own, and a server on its socket that counts the requests it hears.
struct CountingServer {
    explicit CountingServer(const TInstanceServerLimits& limits)
        : guard(dir.Path(), Name),
          server(
              guard.ListenFd(), [this](const std::string&) { ++calls; }, limits) {}

    std::string Socket() const { return InstanceSocketPath(dir.Path(), Name); }
    void SecondStart() const { ActivatePrevInstance(dir.Path(), Name); }

    const TempDir dir;
    const TInstanceGuard guard;
    int calls = 0;
    const TInstanceServer server;
};

// Until it goes, new descriptors fail with EMFILE: the limit is lowered to the lowest free one.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorsUsedUp() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    rlimit saved_{};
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
        // Long enough that the one which says nothing is still there at the end.
        CountingServer served({.requestTimeout = 60s});
        QVERIFY(served.guard.ListenFd() >= 0);
        const std::string socket = served.Socket();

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
        QCOMPARE(served.calls, 0);

        served.SecondStart();
        QVERIFY(QTest::qWaitFor([&] { return served.calls == 1; }));
        QVERIFY(!silent.HungUp());
    }

    // Connections that say nothing take no more than the cap of descriptors however many
    // come, and a second start gets through as soon as they go.
    void holdsNoMoreConnectionsThanItsCap() {
        const TInstanceServerLimits limits{.requestTimeout = 60s};
        CountingServer served(limits);
        QVERIFY(served.guard.ListenFd() >= 0);
        const std::string socket = served.Socket();
        const std::size_t before = OpenDescriptors();

        // The loop runs between the attempts, so that the server takes all it is willing to.
        constexpr std::size_t Flood = 40;
        std::vector<std::unique_ptr<Client>> flood;
        (void)QTest::qWaitFor(
            [&] {
                auto client = std::make_unique<Client>(socket);
                if (client->Connected())
                    flood.push_back(std::move(client));
                return flood.size() == Flood;
            },
            1000);
        QVERIFY2(flood.size() > limits.maxPending, "the flood never reached the cap");
        const std::size_t held = OpenDescriptors() - before - flood.size();
        QVERIFY2(held <= limits.maxPending, std::to_string(held).c_str());
        QCOMPARE(served.calls, 0);

        flood.clear();
        QTRY_COMPARE(OpenDescriptors(), before);
        // The flood's last connections may still fill the queue for a moment, closed but not
        // yet taken: a start then fails at once, as a start that a user repeats would.
        QVERIFY(QTest::qWaitFor([&] {
            if (served.calls == 0)
                served.SecondStart();
            return served.calls > 0;
        }));
    }

    // A connection that has not sent its whole request in time is dropped, counted from its
    // acceptance, so that sending a byte now and then does not keep it either.
    void dropsConnectionsThatTakeTooLong() {
        CountingServer served({.requestTimeout = 200ms});
        QVERIFY(served.guard.ListenFd() >= 0);

        const struct {
            const char* name;
            std::string first;
            bool trickles;
        } slow[] = {
            {"silent", "", false},
            {"half a request", "activ", false},
            // A byte at each look, far fewer in the wait than make a request too long.
            {"trickling", "", true},
        };
        for (const auto& c : slow) {
            const Client client(served.Socket());
            QVERIFY(client.Connected());
            QVERIFY(c.first.empty() || client.Send(c.first));
            const bool dropped = QTest::qWaitFor(
                [&] {
                    if (c.trickles)
                        client.Send("a");
                    return client.HungUp();
                },
                1500);
            QVERIFY2(dropped, c.name);
        }
        QCOMPARE(served.calls, 0);

        served.SecondStart();
        QVERIFY(QTest::qWaitFor([&] { return served.calls == 1; }));
    }

    // Out of descriptors, the waiting connection keeps the socket readable: the server leaves
    // it alone for a while instead of spinning on it, and takes the request once it can.
    void backsOffWhileAcceptingFails() {
        CountingServer served({.acceptBackoff = 100ms});
        QVERIFY(served.guard.ListenFd() >= 0);
        const Client client(served.Socket());
        QVERIFY(client.Connected());
        QVERIFY(client.Send(FormatInstanceRequest({})));

        {
            const DescriptorsUsedUp usedUp;
            QVERIFY(::fcntl(client.Fd(), F_DUPFD_CLOEXEC, 0) < 0 && errno == EMFILE);
            // A spinning loop takes the whole second, or its share of a busy machine's.
            const double began = CpuSeconds();
            QTest::qWait(1000);
            const double used = CpuSeconds() - began;
            QVERIFY2(used < 0.1, std::to_string(used).c_str());
            QCOMPARE(served.calls, 0);
        }
        QVERIFY(QTest::qWaitFor([&] { return served.calls == 1; }));
    }
};

QTEST_MAIN(InstanceServerTest)
#include "InstanceServerTest.moc"
