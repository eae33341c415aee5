// The panel that lays a picture over the whole of the window: the logo at start-up, the
// promotional picture later.
#pragma once

#include <QImage>
#include <QWidget>

class QMouseEvent;

// A panel over the whole client area (the contents rectangle) of its owner window, above all the
// owner's other controls, also those made after it, and following the owner's size.
//
// It paints the whole of itself: Bitmap at its natural size at (0, 0), and the panel colour
// (the palette's Window colour) wherever the bitmap does not reach or is not opaque. The natural
// size is in device-independent pixels: a bitmap of device pixel ratio 2 covers half its pixel
// width and height, one screen pixel to each of its pixels on a screen of that ratio. An empty
// bitmap (0 x 0, the start) shows the panel colour alone. Nothing is erased before painting, so
// the picture never flickers.
//
// A click on the panel itself (the left button pressed and released over the panel, not over
// one of its child controls) raises Clicked and then hides the panel. Other buttons do nothing;
// a click on a child control (a label, say) goes to that control and leaves the panel shown.
class TZQPanel : public QWidget {
    Q_OBJECT

public:
    // owner: the window to cover; without one the panel is a plain top-level widget.
    explicit TZQPanel(QWidget* owner);

    // The picture shown. After changing it in place, call update(); SetBitmap does.
    QImage Bitmap;
    void SetBitmap(QImage bitmap);

signals:
    // A click on the panel itself, raised before the panel hides.
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The point is over the panel itself, not outside it nor over one of its children.
    bool OnPanelItself(QPoint position) const;

    // A left press on the panel itself waits for its release.
    bool pressed_ = false;
};
