/*
 * Turns frame requests into paints of the view and runs the stored callback once afterwards. A
 * visible view reaches framePresented through the Paint event its filter sees, a hidden one
 * directly from present. Zero-delay timers keep this work out of the requester's call and out of
 * the paint itself.
 */
#include "frame_presenter.h"

#include "engine_trace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qm::engine {

FramePresenter::FramePresenter(QWidget* view) : view_(view) {
    view->installEventFilter(this);
}

void FramePresenter::setNextFrameCallback(QmVoidCallback callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
}

void FramePresenter::requestFrame() {
    if (framePending_)
        return;
    // Requests made before the timer fires share one frame.
    framePending_ = true;
    QTimer::singleShot(0, this, &FramePresenter::present);
}

void FramePresenter::present() {
    framePending_ = false;
    if (view_ == nullptr)
        return;
    if (view_->isVisible()) {
        view_->repaint();
    } else {
        view_->grab();
        framePresented();
    }
}

bool FramePresenter::eventFilter(QObject* watched, QEvent* event) {
    // A paint of the visible view is a presented frame; the callback runs
    // once the paint is done.
    if (watched == view_ && event->type() == QEvent::Paint && callback_ != nullptr)
        QTimer::singleShot(0, this, &FramePresenter::framePresented);
    return QObject::eventFilter(watched, event);
}

void FramePresenter::framePresented() {
    if (!firstFrameTraced_) {
        firstFrameTraced_ = true;
        trace(QStringLiteral("first frame presented"));
    }
    // Cleared before the call, so that a callback registering its successor does not have it
    // wiped.
    const QmVoidCallback callback = callback_;
    void* const userData = userData_;
    callback_ = nullptr;
    userData_ = nullptr;
    if (callback != nullptr)
        callback(userData);
}

} // namespace qm::engine
