#pragma once

#include <QString>
#include <functional>

namespace qm {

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
    // Hides the visible notice, if any (queued ones still follow).
    virtual void hideCurrent() = 0;
};

} // namespace qm
