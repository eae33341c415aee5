// The help engine's own message box, caught while a help request runs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <optional>

struct TEngineBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    bool modal;
};

// Runs request and gives the message box that came up during it, after pressing its OK
// button; nothing when no box came up. The box is the real one: request waits on it until
// the button is pressed.
template <typename Request> std::optional<TEngineBox> BoxDuring(Request request) {
    std::optional<TEngineBox> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        seen = TEngineBox{box->windowTitle(), box->text(), box->icon(), box->isModal()};
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
    });
    poll.start();
    request();
    return seen;
}
