#pragma once

#include <QStringList>
#include <QWidget>

namespace qm {

// The page body: accepts files dropped anywhere on it, including over the
// fields and the preview panel, and reports their local paths in order.
class DropArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropArea)

public:
    explicit DropArea(QWidget* parent = nullptr);

signals:
    void dragEntered();
    void dragExited();
    void dropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace qm
