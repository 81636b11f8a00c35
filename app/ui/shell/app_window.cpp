/*
 * The root widget keeps full pages in a stacked layout with the main page at index 0, and shows
 * the page pushed last. Notices are a sibling of the pages rather than part of the stack, so they
 * have to be raised again whenever a page is added.
 */
#include "ui/shell/app_window.h"

#include "ui/main_page/main_page.h"
#include "ui/shell/notice_bar.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/widgets/dialog_layer.h"

#include <QStackedLayout>

namespace qm {

AppWindow::AppWindow(const AppServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("appWindow"));
    setWindowTitle(QStringLiteral("クイルマーシュ"));
    setAccessibleName(windowTitle());
    setWindowIcon(appIcon(AppIcon::App, theme::primary()));
    // Dialogs opened from the app take its theme too.
    setAttribute(Qt::WA_WindowPropagation);
    setPalette(theme::palette());
    setAutoFillBackground(true);
    // The app's dialogs lie over the whole root, top bar included, and the
    // notices can still come up above them.
    DialogLayer::setAsHost(this);

    m_notices = new NoticeBar(this);
    // Must precede the creation of MainPage, which is handed these services.
    m_services.notices = m_notices;

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_home = new MainPage(m_services, *this, this);
    m_pages->addWidget(m_home);
    m_notices->keepClear(m_home->confirmBar());
    // MainPage was created after the bar and would otherwise lie above it.
    m_notices->raise();
}

AppWindow::~AppWindow() = default;

void AppWindow::push(QWidget* page) {
    page->setParent(this);
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    m_notices->raise();
}

void AppWindow::pop(QWidget* page) {
    // The main page can't be popped, and a page that isn't in the stack is ignored, which makes a
    // second pop of the same page harmless.
    if (page == m_home || m_pages->indexOf(page) < 0) {
        return;
    }
    m_pages->removeWidget(page);
    page->hide();
    // Deferred deletion lets a page ask for its own removal from one of its handlers; until then
    // it is still a child, hence the hide() before.
    page->deleteLater();
    // With three pages, popping one leaves a count of 2 and shows index 1, the topmost one left.
    m_pages->setCurrentIndex(m_pages->count() - 1);
}

void AppWindow::openDocuments(const QStringList& paths) {
    QWidget* frame = window();
    // Raising alone doesn't restore a minimised window.
    if (frame->isMinimized())
        frame->showNormal();
    frame->raise();
    frame->activateWindow();
    m_home->openDocuments(paths);
}

void AppWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_notices->raise();
}

} // namespace qm
