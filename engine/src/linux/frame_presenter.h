#pragma once

#include <quillmarsh/engine.h>

#include <QObject>
#include <QPointer>

class QWidget;

namespace qm::engine {

// Presents the view's frames and runs the next-frame callback once, after
// the next frame. A frame of a hidden view is rendered off screen, so that a
// window waiting for its first frame before it shows itself gets one.
class FramePresenter final : public QObject {
    Q_OBJECT
public:
    explicit FramePresenter(QWidget* view);

    void setNextFrameCallback(QmVoidCallback callback, void* userData);
    void requestFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present();
    void framePresented();

    QPointer<QWidget> view_;
    QmVoidCallback callback_ = nullptr;
    void* userData_ = nullptr;
    bool framePending_ = false;
    bool firstFrameTraced_ = false;
};

} // namespace qm::engine
