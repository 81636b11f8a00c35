#pragma once

#include "services/app_services.h"
#include "services/page_navigator.h"

#include <QWidget>

class QStackedLayout;

namespace qm {

class NoticeBar;
class MainPage;

// The application root: title, theme, the stack of full pages (the main page
// at the bottom) and the notices over all of them.
class AppWindow final : public QWidget, public PageNavigator {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppWindow)

public:
    // `services` are the app's platform services; the root adds its notices.
    explicit AppWindow(const AppServices& services, QWidget* parent = nullptr);
    ~AppWindow() override;

    void push(QWidget* page) override;
    void pop(QWidget* page) override;

    MainPage* homePage() const { return m_home; }
    // Documents sent from outside: the window comes to the front and its
    // main page takes them as a drop (a screen open over it stays open).
    void openDocuments(const QStringList& paths);
    NoticeBar* notices() const { return m_notices; }
    const AppServices& services() const { return m_services; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppServices m_services;
    QStackedLayout* m_pages = nullptr;
    NoticeBar* m_notices = nullptr;
    MainPage* m_home = nullptr;
};

} // namespace qm
