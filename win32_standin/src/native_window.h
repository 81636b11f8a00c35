#pragma once

#include <windows.h>

#include <QWidget>

namespace qm::win32::detail {

// A top-level window made by CreateWindowExW: a widget whose Qt events become
// messages for its window procedure.
class NativeWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NativeWindow(WNDPROC procedure);

    HWND handle() { return reinterpret_cast<HWND>(static_cast<QWidget*>(this)); }
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);
    // Sends WM_SIZE when the client size changed since the last one. Qt
    // holds back resize events of hidden widgets; Windows does not.
    void reportSize();

    LONG_PTR userData = 0;
    bool destroying = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void watchScreenChanges();
    void onScreenChanged(QScreen* screen);

    WNDPROC procedure_;
    qreal devicePixelRatio_ = 1.0;
    QSize reportedSize_{-1, -1};
};

// Physical pixels of a widget's screen per Qt device-independent pixel.
qreal pixelRatioOf(const QWidget* widget);

} // namespace qm::win32::detail
