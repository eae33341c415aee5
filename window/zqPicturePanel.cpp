#include "zqPicturePanel.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

#include <utility>

TZQPanel::TZQPanel(QWidget* owner) : QWidget(owner) {
    // paintEvent covers every pixel, so Qt need not clear the area first, which would show as
    // a flash of the background before the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (owner != nullptr) {
        owner->installEventFilter(this);
        setGeometry(owner->contentsRect());
    }
    raise();
}

void TZQPanel::SetBitmap(QImage bitmap) {
    Bitmap = std::move(bitmap);
    update();
}

bool TZQPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::ContentsRectChange:
            // The client area: inside the margins that a skin's title bar and frame take.
            setGeometry(parentWidget()->contentsRect());
            break;
        case QEvent::ChildAdded:
            // A control made after the panel would otherwise stack above it.
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType())
                raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TZQPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRegion background = event->region();
    if (!Bitmap.hasAlphaChannel())
        background -= QRect(QPoint(0, 0), Bitmap.deviceIndependentSize().toSize());
    const QColor colour = palette().color(QPalette::Window);
    for (const QRect& rect : background)
        painter.fillRect(rect, colour);
    if (Bitmap.isNull())
        return;
    // A picture made for another device pixel ratio than the screen's is scaled: smoothly,
    // or a picture drawn at twice the size shows jagged edges on a screen of ratio 1.
    if (!qFuzzyCompare(Bitmap.devicePixelRatio(), devicePixelRatioF()))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint(0, 0), Bitmap);
}

bool TZQPanel::OnPanelItself(QPoint position) const {
    return rect().contains(position) && childAt(position) == nullptr;
}

void TZQPanel::mousePressEvent(QMouseEvent* event) {
    // A press that a child control left to its parent arrives here too; it is not the panel's.
    if (event->button() == Qt::LeftButton)
        pressed_ = OnPanelItself(event->position().toPoint());
}

void TZQPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = pressed_ && OnPanelItself(event->position().toPoint());
    pressed_ = false;
    if (!click)
        return;
    // A handler of Clicked may delete the panel.
    const QPointer<TZQPanel> self(this);
    emit Clicked();
    if (self != nullptr)
        setVisible(false);
}

void TZQPanel::hideEvent(QHideEvent* event) {
    pressed_ = false;
    QWidget::hideEvent(event);
}
