#pragma once

#include <QObject>
#include <QPointer>

class QDropEvent;
class QWidget;

namespace qm::plugins {

// Makes the view accept files dragged from the shell and hands the drag and
// the drop to the app's widget under the cursor: the nearest one, from the
// widget under the cursor up to the view, that accepts the event.
class FileDropForwarder final : public QObject {
    Q_OBJECT
public:
    explicit FileDropForwarder(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool forward(QDropEvent* event);
    bool deliver(QWidget* target, QEvent* event);
    void forwardLeave();

    QPointer<QWidget> view_;
    QPointer<QWidget> lastTarget_;
};

// True when the drag carries at least one local file.
bool carriesLocalFiles(const QDropEvent* event);

} // namespace qm::plugins
