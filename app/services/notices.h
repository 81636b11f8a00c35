#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qm {

struct NoticeAction {
    QString label;
    std::function<void()> run;
};

// Transient notices at the bottom of the window, shown one after another.
class Notices {
public:
    virtual ~Notices() = default;
    // Red, white error icon, no action; 4 s unless stated otherwise.
    virtual void showError(const QString& message, int displayMs = 4000) = 0;
    // Neutral notice (refusals and successes of the favorites flows).
    virtual void showMessage(const QString& message, int displayMs) = 0;
    // Green filing success: bold title, small subtitle, a white action; stays
    // until dismissed or the action is pressed.
    virtual void showPersistentSuccess(const QString& title, const QString& subtitle,
                                       const QString& actionLabel,
                                       std::function<void()> action) = 0;
    // The same with several actions side by side (the filing success offers
    // "📁 開く" and "元に戻す"). Where only one action can be shown, the first.
    virtual void showPersistentSuccess(const QString& title, const QString& subtitle,
                                       const QList<NoticeAction>& actions) {
        const NoticeAction first = actions.value(0);
        showPersistentSuccess(title, subtitle, first.label, first.run);
    }
    // Hides the visible notice, if any (queued ones still follow).
    virtual void hideCurrent() = 0;
};

} // namespace qm
