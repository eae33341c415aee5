#include "skin/SkinFrame.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

TFrameRing::TFrameRing(QWidget* window, std::shared_ptr<const TSkin> skin)
    : QWidget(window), skin_(std::move(skin)) {
    setObjectName(QStringLiteral("SkinFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    Relayout();
}

bool TFrameRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        Relayout();
    return false;
}

void TFrameRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin_->Frame);
}

void TFrameRing::Relayout() {
    setGeometry(parentWidget()->rect());
    const int frame = skin_->FrameWidth;
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(frame, frame, -frame, -frame))));
}
