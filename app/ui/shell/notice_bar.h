#pragma once

#include "services/notices.h"

#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace qm {

// The transient notices at the bottom of the window. Lies over its parent
// (the app's root widget) and follows its size; one notice at a time, the
// others wait in order. A new notice replaces a filing success that is still
// showing instead of waiting behind it.
class NoticeBar final : public QWidget, public Notices {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeBar)

public:
    enum class Kind { Error, Message, Success };

    explicit NoticeBar(QWidget* window);

    // A control the notices must not cover while it is shown (the confirm
    // button, which the next document of a queue brings up under a success
    // notice): a notice that would lie over it rises above it.
    void keepClear(QWidget* control);

    void showError(const QString& message, int displayMs = 4000) override;
    void showMessage(const QString& message, int displayMs) override;
    void showPersistentSuccess(const QString& title, const QString& subtitle,
                               const QString& actionLabel, std::function<void()> action) override;
    void showPersistentSuccess(const QString& title, const QString& subtitle,
                               const QList<NoticeAction>& actions) override;
    void hideCurrent() override;

    // What is on screen now (tests and accessibility).
    bool hasVisibleNotice() const { return m_current.has_value(); }
    std::optional<Kind> visibleKind() const;
    QString visibleText() const;
    qsizetype queuedCount() const { return m_queue.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Notice {
        Kind kind = Kind::Message;
        QString title;
        QString subtitle;
        QList<NoticeAction> actions;
        int displayMs = 4000;
        bool persistent = false;
    };

    void enqueue(Notice notice);
    void showNext();
    void present(const Notice& notice);
    void place();
    void runAction(qsizetype index);

    QQueue<Notice> m_queue;
    std::optional<Notice> m_current;
    QTimer m_displayTimer;
    QPointer<QWidget> m_keepClear;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QList<QPushButton*> m_actions; // as many as the widest notice needs
    QPushButton* m_dismiss = nullptr;
};

} // namespace qm
