#include "ui/widgets/dialog_layer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace qm {
namespace {

constexpr int margin = 24;
constexpr char hostProperty[] = "dialogLayerHost";
const QColor dim(0, 0, 0, 110);

// The layers whose dialogs are waited for in DialogLayer::exec, innermost last.
QList<QPointer<QDialog>>& waitedDialogs() {
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

} // namespace

// Watches the window while dialogs are waited for; see DialogLayer::exec.
class DialogLayer::CloseHold final : public QObject {
public:
    static CloseHold& instance() {
        static CloseHold hold;
        return hold;
    }

    void enter(QWidget* window) {
        if (m_depth++ == 0) {
            m_window = window;
            m_window->installEventFilter(this);
        }
    }

    void leave() {
        if (--m_depth > 0) {
            return;
        }
        if (m_window) {
            m_window->removeEventFilter(this);
        }
        if (m_closeRequested && m_window) {
            // Once control is back in the window's own event loop, with no
            // dialog code left on the stack.
            QTimer::singleShot(0, m_window.data(), [window = m_window] {
                instance().m_closeRequested = false;
                if (window) {
                    window->close();
                }
            });
        } else {
            m_closeRequested = false;
        }
        m_window = nullptr;
    }

    bool closeRequested() const { return m_closeRequested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            event->ignore();
            m_closeRequested = true;
            // Every waiting dialog ends as cancelled; the innermost first.
            const auto dialogs = waitedDialogs();
            for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
                if (*it) {
                    (*it)->done(QDialog::Rejected);
                }
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_depth = 0;
    bool m_closeRequested = false;
    QPointer<QWidget> m_window;
};

int DialogLayer::exec(QWidget* opener, QDialog* dialog, Dismissal dismissal) {
    if (isWindowClosing()) {
        delete dialog;
        return QDialog::Rejected;
    }
    if (opener == nullptr) {
        // No window to lie over: a window of its own.
        const int result = dialog->exec();
        dialog->deleteLater();
        return result;
    }
    QWidget* window = hostFor(opener)->window();
    int result = QDialog::Rejected;
    QEventLoop loop;
    QPointer<DialogLayer> layer = showDialog(opener, dialog, dismissal, [&](int code) {
        result = code;
        loop.quit();
    });
    // The opener went away: the layer goes with it and nobody answers.
    connect(layer.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<QDialog> waited(dialog);
    waitedDialogs().append(waited);
    CloseHold::instance().enter(window);
    if (layer) {
        loop.exec(QEventLoop::DialogExec);
    }
    CloseHold::instance().leave();
    waitedDialogs().removeIf(
        [&waited](const QPointer<QDialog>& entry) { return entry.isNull() || entry == waited; });
    return result;
}

bool DialogLayer::isWindowClosing() {
    return CloseHold::instance().closeRequested();
}

DialogLayer::DialogLayer(QWidget* host, QWidget* dialog, Dismissal dismissal)
    : QWidget(host), m_host(host), m_dialog(dialog), m_dismissal(dismissal) {
    setObjectName(QStringLiteral("dialogLayer"));
    // The page below must not get clicks, drops or the keyboard while the
    // dialog is open.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    m_dialog->setParent(this, Qt::Widget);
    m_dialog->installEventFilter(this);
    m_host->installEventFilter(this);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { keepFocusIn(now); });
    hide();
}

void DialogLayer::keepFocusIn(QWidget* now) {
    if (now == nullptr || !isVisible() || m_dialog->isAncestorOf(now) || !isTopmostLayer())
        return;
    // Only what lies below the layer in this window: a window of its own
    // (a file dialog the dialog opened) keeps its focus.
    if (now->window() != window() || !m_host->isAncestorOf(now))
        return;
    for (const QWidget* ancestor = now; ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (qobject_cast<const DialogLayer*>(ancestor) != nullptr)
            return;
    // After the change that is still being made has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && !m_dialog->isAncestorOf(QApplication::focusWidget()))
                focusFirst();
        },
        Qt::QueuedConnection);
}

bool DialogLayer::isTopmostLayer() const {
    // Layers are raised as they open: the last visible one among the host's
    // children lies on top.
    const QObjectList& siblings = m_host->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it)
        if (auto* layer = qobject_cast<DialogLayer*>(*it); layer != nullptr && layer->isVisible())
            return layer == this;
    return false;
}

DialogLayer::~DialogLayer() {
    // The focus moves while the layer's widgets go: no call may reach the
    // layer then, which is no DialogLayer any more once this body has run.
    disconnect(m_focusWatch);
    if (m_focusBefore) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    }
}

void DialogLayer::setAsHost(QWidget* root) {
    root->setProperty(hostProperty, true);
}

QWidget* DialogLayer::hostFor(QWidget* widget) {
    for (QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (ancestor->property(hostProperty).toBool()) {
            return ancestor;
        }
    }
    return widget->window();
}

DialogLayer* DialogLayer::showDialog(QWidget* opener, QDialog* dialog, Dismissal dismissal,
                                     std::function<void(int result)> finished) {
    auto* layer = new DialogLayer(hostFor(opener), dialog, dismissal);
    // The opener may go away with the dialog still open (its screen closed):
    // the dialog goes too and nobody is told.
    QObject::connect(opener, &QObject::destroyed, layer, &QObject::deleteLater);
    QObject::connect(layer, &DialogLayer::dismissed, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::finished, layer,
                     [layer, finished = std::move(finished)](int result) {
                         layer->hide();
                         layer->deleteLater();
                         if (finished) {
                             finished(result);
                         }
                     });
    layer->open();
    return layer;
}

void DialogLayer::open() {
    m_focusBefore = QApplication::focusWidget();
    place();
    show();
    raise();
    m_dialog->show();
    focusFirst();
}

void DialogLayer::place() {
    setGeometry(m_host->rect());
    const QSize room = (size() - QSize(2 * margin, 2 * margin)).expandedTo(QSize(0, 0));
    // A dialog that was given a size keeps it as far as the window allows.
    QSize wanted =
        m_dialog->testAttribute(Qt::WA_Resized) ? m_dialog->size() : m_dialog->sizeHint();
    wanted = wanted.expandedTo(m_dialog->minimumSizeHint());
    if (m_dialog->hasHeightForWidth()) {
        wanted.setHeight(m_dialog->heightForWidth(std::min(wanted.width(), room.width())));
    }
    const QSize shown = wanted.expandedTo(m_dialog->minimumSize())
                            .boundedTo(m_dialog->maximumSize())
                            .boundedTo(room);
    m_dialog->setGeometry(
        QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
    update();
}

void DialogLayer::focusFirst() {
    QWidget* first = m_dialog->focusWidget();
    if (first == nullptr || !takesTabFocus(first)) {
        first = nullptr;
        for (QWidget* candidate = m_dialog->nextInFocusChain(); candidate != m_dialog;
             candidate = candidate->nextInFocusChain()) {
            if (takesTabFocus(candidate)) {
                first = candidate;
                break;
            }
        }
    }
    if (first != nullptr) {
        first->setFocus(Qt::PopupFocusReason);
    } else {
        m_dialog->setFocus(Qt::PopupFocusReason);
    }
}

bool DialogLayer::takesTabFocus(const QWidget* candidate) const {
    return m_dialog->isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
           (candidate->focusPolicy() & Qt::TabFocus) != 0;
}

bool DialogLayer::focusNextPrevChild(bool next) {
    // Tab stops at the dialog's edge and goes round to its other end.
    QWidget* current = QApplication::focusWidget();
    if (current == nullptr || !m_dialog->isAncestorOf(current)) {
        current = m_dialog;
    }
    QWidget* candidate = current;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != current);
    return true;
}

void DialogLayer::requestDismissal() {
    if (isDismissable()) {
        emit dismissed();
    }
}

bool DialogLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize) {
        place();
    } else if (watched == m_dialog) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The dialog's own Esc handling would cancel every dialog; here
            // only a dismissable one goes, and the others keep it.
            requestDismissal();
            return true;
        }
        if (event->type() == QEvent::LayoutRequest) {
            place();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DialogLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        requestDismissal();
        return;
    }
    // Nothing of the keyboard reaches the page below.
    event->accept();
}

void DialogLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && !m_dialog->geometry().contains(event->pos())) {
        requestDismissal();
    }
}

void DialogLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), dim);
    // A soft edge under the dialog so it stands off the dimmed page.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(m_dialog->geometry());
    for (int step = 1; step <= 6; ++step) {
        QPainterPath edge;
        edge.addRoundedRect(card.adjusted(-step, -step + 2, step, step + 2), 8 + step, 8 + step);
        painter.fillPath(edge, QColor(0, 0, 0, 14));
    }
}

} // namespace qm
