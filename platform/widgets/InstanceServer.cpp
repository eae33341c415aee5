#include "widgets/InstanceServer.h"

#include "widgets/Application.h"
#include "system/InstanceGuard.h"
#include "system/InstanceRequest.h"
#include "widgets/WindowActivation.h"

#include <QSocketNotifier>
#include <QWidget>

#include <unistd.h>
#include <utility>

TInstanceServer::TInstanceServer(int listenFd,
                                 std::function<void(const std::string& token)> onActivate,
                                 QObject* parent)
    : QObject(parent), listenFd_(listenFd), onActivate_(std::move(onActivate)) {
    if (listenFd_ < 0)
        return;
    auto* notifier = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this] { CallEventHandler([this] { AcceptPending(); }); });
}

TInstanceServer::~TInstanceServer() {
    // The notifiers go with this object, their children; the connections are ours to close.
    for (const auto& connection : connections_)
        ::close(connection.first);
}

void TInstanceServer::AcceptPending() {
    for (int fd; (fd = AcceptOwnUser(listenFd_)) >= 0;) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_[fd] = Connection{notifier, {}};
        connect(notifier, &QSocketNotifier::activated, this,
                [this, fd] { CallEventHandler([this, fd] { Read(fd); }); });
        // What arrived with the connection is read now rather than after another round of the
        // loop; a notifier only tells of what comes later once the socket has been read dry.
        Read(fd);
    }
}

void TInstanceServer::Read(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    std::string token;
    const TInstanceRequest request = ReadInstanceRequest(fd, found->second.line, token);
    if (request == TInstanceRequest::Pending)
        return;
    Drop(fd);
    if (request == TInstanceRequest::Activate && onActivate_)
        onActivate_(token);
}

void TInstanceServer::Drop(int fd) {
    const auto found = connections_.find(fd);
    // Deleting a notifier inside its own signal is not safe; disabled, it no longer watches
    // the descriptor, which may be reused at once.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    connections_.erase(found);
    ::close(fd);
}

void BringForward(QWidget& window, const std::string& token) {
    if (window.isMinimized())
        window.showNormal();
    ActivateWindow(window, token);
}
