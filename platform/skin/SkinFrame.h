// The frame the skin draws around a skinned window.
#pragma once

#include "skin/SkinFormat.h"

#include <QWidget>

#include <memory>

// A ring of the skin's FrameWidth along the window's edges, a child named "SkinFrame" under
// every other child. It is masked to the ring, so the window's own clicks and painting inside
// it are untouched, and it follows the window's size.
class TFrameRing : public QWidget {
public:
    TFrameRing(QWidget* window, std::shared_ptr<const TSkin> skin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Relayout();

    std::shared_ptr<const TSkin> skin_;
};
