#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QDialog;

namespace qm {

// A dialog shown inside the window: a dimmed layer over the whole window
// content with the dialog centred on it. Keyboard focus goes into the dialog
// and stays there (Tab and Shift+Tab cycle through its controls) while the
// layer is open; the page below takes no input.
//
// A dismissable layer is closed by a click on the dimmed area or by Esc,
// which it reports as dismissed(); a layer that is not dismissable ignores
// both, so that only the dialog's own buttons end it.
//
// The layer lies over `host` and follows its size. It is a child of `host`
// and owns the dialog. UI thread only.
class DialogLayer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogLayer)

public:
    enum class Dismissal { ByClickOutsideOrEsc, OnlyByItsButtons };

    DialogLayer(QWidget* host, QWidget* dialog, Dismissal dismissal);
    ~DialogLayer() override;

    // Makes `root` the widget that dialogs opened from inside it lie over
    // (the app's root, so that its notices can still be raised above them).
    static void setAsHost(QWidget* root);
    // The nearest ancestor of `widget` (or itself) set as host, else its window.
    static QWidget* hostFor(QWidget* widget);

    // Shows a QDialog in a layer over hostFor(`opener`), without a nested
    // event loop. A dismissal rejects the dialog, so it ends exactly as its
    // cancel does. `finished` gets the dialog's result code once it is done,
    // on the UI thread, and is never called if `opener` is destroyed first
    // (the layer and the dialog go with it). The layer deletes itself after.
    static DialogLayer* showDialog(QWidget* opener, QDialog* dialog, Dismissal dismissal,
                                   std::function<void(int result)> finished);

    // Shows a QDialog in a layer and waits for it in a local event loop, the
    // way QDialog::exec() does, so that a screen can ask a question as plain
    // code. Returns the dialog's result code; QDialog::Rejected when it was
    // dismissed, when `opener` went away, or when the window is closing.
    // Without an opener the dialog is shown as a modal window of its own.
    //
    // A close of the window while such dialogs wait is held back: every open
    // layer is finished as rejected (even one that is not dismissable), the
    // waiting code returns, and the window is closed again once the last of
    // them has returned, so nothing is destroyed under code that still runs.
    static int exec(QWidget* opener, QDialog* dialog, Dismissal dismissal);

    // True from a held-back close of the window until the window has been
    // asked to close again: no new dialog may start.
    static bool isWindowClosing();

    QWidget* dialog() const { return m_dialog; }
    bool isDismissable() const { return m_dismissal == Dismissal::ByClickOutsideOrEsc; }

    // Shows the layer over everything else in the host and focuses the dialog.
    void open();

signals:
    // A click outside the dialog or Esc on a dismissable layer.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void focusFirst();
    void requestDismissal();
    bool takesTabFocus(const QWidget* candidate) const;
    // Focus that went below the open layer (the window, activated, gives it
    // to the page) comes back into the dialog.
    void keepFocusIn(QWidget* now);
    bool isTopmostLayer() const;

    class CloseHold;

    QWidget* m_host = nullptr;
    QWidget* m_dialog = nullptr;
    Dismissal m_dismissal;
    QPointer<QWidget> m_focusBefore;
    QMetaObject::Connection m_focusWatch;
};

} // namespace qm
