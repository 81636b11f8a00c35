/*
 * Filters the view's drag and drop events and replays them on the widgets inside it. For each
 * event the forwarder starts at the deepest child under the cursor and climbs towards the view
 * until a widget accepts a copy of the event in its own coordinates. The widget that accepted last
 * is remembered, so that it gets a leave event when another takes over or the drag leaves the
 * view.
 */
#include "file_drop_forwarder.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace qm::plugins {

bool carriesLocalFiles(const QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls())
        return false;
    const auto urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

FileDropForwarder::FileDropForwarder(QWidget* view) : QObject(view), view_(view) {
    view->setAcceptDrops(true);
    view->installEventFilter(this);
}

// Returning true keeps a handled event from reaching the view's own handlers; other events pass
// through untouched.
bool FileDropForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!carriesLocalFiles(drag)) {
            drag->ignore();
            return true;
        }
        // The result is not used: the drag stays accepted even over a spot where no widget takes
        // it, because Qt sends no moves after a refused enter. A drop without a taker is refused
        // instead.
        forward(drag);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        forwardLeave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Cleared first, so that forwardLeave, which forward may call, sends no leave event in the
        // middle of a drop.
        lastTarget_ = nullptr;
        if (!carriesLocalFiles(drop) || !forward(drop))
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

bool FileDropForwarder::forward(QDropEvent* event) {
    const QPoint atView = event->position().toPoint();
    QWidget* target = view_->childAt(atView);
    for (; target != nullptr && target != view_; target = target->parentWidget()) {
        if (!target->isEnabled())
            continue;
        // Mapped anew for each widget on the way up: with a child at (30, 20) in the view, an
        // event at (50, 60) arrives as (20, 40).
        const QPointF local = target->mapFrom(view_.data(), event->position());
        bool accepted = false;
        if (event->type() == QEvent::Drop) {
            QDropEvent copy(local, event->possibleActions(), event->mimeData(), event->buttons(),
                            event->modifiers());
            copy.setDropAction(event->proposedAction());
            // Starting from ignored makes isAccepted report the target's own answer.
            copy.ignore();
            accepted = deliver(target, &copy);
            if (accepted) {
                // The action the target chose goes back to the original event, and from there to
                // the drag's source.
                event->setDropAction(copy.dropAction());
                event->accept();
            }
        } else {
            // An enter is replayed as a move too, so a target has to accept in its drag-move
            // handling.
            QDragMoveEvent copy(local.toPoint(), event->possibleActions(), event->mimeData(),
                                event->buttons(), event->modifiers());
            copy.ignore();
            accepted = deliver(target, &copy);
        }
        if (accepted) {
            if (lastTarget_ != target)
                forwardLeave();
            lastTarget_ = target;
            return true;
        }
    }
    return false;
}

// Qt sends drag-move and drop events only to the widget that took the drag
// when it entered, which is the view; so the event goes straight to the
// target's handler rather than through the application's dispatch.
bool FileDropForwarder::deliver(QWidget* target, QEvent* event) {
    // event() is protected in QWidget but public in QObject; the call is virtual and still reaches
    // the widget's override. Event filters installed on the target are bypassed.
    static_cast<QObject*>(target)->event(event);
    return event->isAccepted();
}

void FileDropForwarder::forwardLeave() {
    // The QPointer also turns null when the widget is deleted during the drag.
    if (lastTarget_ == nullptr)
        return;
    QDragLeaveEvent leave;
    deliver(lastTarget_.data(), &leave);
    lastTarget_ = nullptr;
}

} // namespace qm::plugins
