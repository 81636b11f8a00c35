#pragma once

class QWidget;

namespace qm {

// Full-page navigation inside the app's window (the main page at the bottom).
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    // Shows `page` over the current one; the navigator takes ownership.
    virtual void push(QWidget* page) = 0;
    // Removes `page` (deleted later) and shows the one below it.
    virtual void pop(QWidget* page) = 0;
};

} // namespace qm
