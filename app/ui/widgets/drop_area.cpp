/*
 * Turns drags that carry URLs into signals, and a drop into a list of local paths; drags without
 * URLs are not accepted here.
 */
#include "ui/widgets/drop_area.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace qm {

DropArea::DropArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dropArea"));
    setAcceptDrops(true);
}

void DropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        emit dragEntered();
        event->acceptProposedAction();
    }
}

void DropArea::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Only a drag that leaves ends here; one that is dropped ends with dropped().
void DropArea::dragLeaveEvent(QDragLeaveEvent* event) {
    emit dragExited();
    QWidget::dragLeaveEvent(event);
}

void DropArea::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const auto& url : event->mimeData()->urls()) {
        // Other URLs are skipped, so dropped() can carry an empty list.
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    emit dropped(paths);
}

} // namespace qm
