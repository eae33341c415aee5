// The running instance's side of the single-instance guard: it hears a second start's request
// in the event loop and brings the main window forward.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>

class QSocketNotifier;
class QWidget;

// Listens on listenFd, the guard's socket (TInstanceGuard::ListenFd), which stays the guard's:
// the server neither closes it nor outlives it. Each connection whose peer is the same user
// is read as it arrives, never blocking the loop; on a request that ReadInstanceRequest accepts
// onActivate runs with the request's activation token, empty when it carried none (an error
// leaving it is shown as CallEventHandler shows it). Peers of other users are dropped
// unread, and so are connections that send anything else, too much or nothing before they
// close. A listenFd below 0 makes a server that hears nothing.
class TInstanceServer : public QObject {
public:
    TInstanceServer(int listenFd, std::function<void(const std::string& token)> onActivate,
                    QObject* parent = nullptr);
    ~TInstanceServer() override;
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;

private:
    struct Connection {
        QSocketNotifier* notifier;
        std::string line;
    };

    void AcceptPending();
    void Read(int fd);
    void Drop(int fd);

    int listenFd_;
    std::function<void(const std::string& token)> onActivate_;
    std::map<int, Connection> connections_;
};

// Brings window forward with the activation token a launcher handed to the second start
// (ActivateWindow): a minimized window is restored first.
void BringForward(QWidget& window, const std::string& token);
