/*
 * A notice passes from enqueue through the queue to m_current, and present fills the widgets,
 * positions the bar and starts the timer. Whether m_current holds a value decides if a notice
 * counts as shown; painting, placing and the action buttons all depend on it. Closing, by timer,
 * button or caller, runs through hideCurrent, which schedules the next notice. An event filter on
 * the parent and on the control to keep clear repositions the bar when either changes.
 */
#include "ui/shell/notice_bar.h"

#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {
namespace {

constexpr int outerMargin = 16;
constexpr int maxWidth = 720;

QColor background(NoticeBar::Kind kind) {
    switch (kind) {
    case NoticeBar::Kind::Error:
        return theme::error();
    case NoticeBar::Kind::Success:
        return theme::success();
    case NoticeBar::Kind::Message:
        break;
    }
    return theme::snackBar();
}

} // namespace

NoticeBar::NoticeBar(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("noticeBar"));
    // The rounded background is drawn in paintEvent.
    setAttribute(Qt::WA_StyledBackground, false);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(24, 24);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    // Keeps text such as "<b>" in a message literal instead of being taken for rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("noticeSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    // The number of names here is also the limit on actions per notice, since
    // showPersistentSuccess cuts its list to m_actions.size().
    for (const char* name : {"noticeAction", "noticeSecondAction"}) {
        auto* action = new QPushButton(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setFlat(true);
        action->setCursor(Qt::PointingHandCursor);
        m_actions.append(action);
    }
    m_dismiss = new QPushButton(this);
    m_dismiss->setObjectName(QStringLiteral("noticeDismiss"));
    m_dismiss->setFlat(true);
    m_dismiss->setIcon(appIcon(AppIcon::Close, Qt::white));
    m_dismiss->setToolTip(QStringLiteral("閉じる"));
    m_dismiss->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: transparent; }"
        "QLabel#noticeSubtitle { font-size: 11px; }"
        "QPushButton { color: white; border: none; padding: 6px 10px; font-weight: bold; }"
        "QPushButton:hover { background: rgba(255,255,255,40); border-radius: 4px; }"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    for (QPushButton* action : std::as_const(m_actions)) {
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    m_displayTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &NoticeBar::hideCurrent);
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        // The index is captured by value and looked up in the current notice at click time, so the
        // connections never need renewing.
        connect(m_actions[i], &QPushButton::clicked, this, [this, i] { runAction(i); });
    }
    connect(m_dismiss, &QPushButton::clicked, this, &NoticeBar::hideCurrent);
    // A child that isn't in a layout doesn't follow its parent's size, so the bar watches for the
    // resize itself.
    window->installEventFilter(this);
    // An explicit hide keeps the bar from appearing along with its parent before there is a
    // notice.
    hide();
}

void NoticeBar::showError(const QString& message, int displayMs) {
    enqueue({Kind::Error, message, {}, {}, displayMs, false});
}

void NoticeBar::showMessage(const QString& message, int displayMs) {
    enqueue({Kind::Message, message, {}, {}, displayMs, false});
}

// An empty label leaves the notice without an action button, because present hides buttons that
// have no label.
void NoticeBar::showPersistentSuccess(const QString& title, const QString& subtitle,
                                      const QString& actionLabel, std::function<void()> action) {
    showPersistentSuccess(title, subtitle, QList<NoticeAction>{{actionLabel, std::move(action)}});
}

// Actions beyond the available buttons are dropped: with two buttons, a list of three keeps the
// first two.
void NoticeBar::showPersistentSuccess(const QString& title, const QString& subtitle,
                                      const QList<NoticeAction>& actions) {
    // Given the usual five seconds, but marked to persist: only the user closes it.
    enqueue({Kind::Success, title, subtitle, actions.mid(0, m_actions.size()), 5000, true});
}

// Does nothing when no notice is up. The timer is stopped so that a pending timeout can't close
// the notice that follows. If a new one is enqueued before the delayed showNext runs, enqueue
// shows the head of the queue at once and the late call finds m_current set and returns.
void NoticeBar::hideCurrent() {
    if (!m_current) {
        return;
    }
    m_displayTimer.stop();
    m_current.reset();
    hide();
    // The next one follows once this one has gone, as a separate step.
    QTimer::singleShot(0, this, &NoticeBar::showNext);
}

std::optional<NoticeBar::Kind> NoticeBar::visibleKind() const {
    if (!m_current) {
        return std::nullopt;
    }
    return m_current->kind;
}

QString NoticeBar::visibleText() const {
    return m_current ? m_current->title : QString();
}

// With a success showing and an empty queue, an arriving error clears the success and appears
// immediately, without the bar being hidden in between. Behind a notice that isn't persistent it
// waits its turn. Going through the queue in both cases keeps the order of arrival.
void NoticeBar::enqueue(Notice notice) {
    // A filing success stays until dismissed; once it has been seen, it must
    // not hold back what comes next (an error would otherwise wait behind it
    // for as long as the user leaves it open).
    if (m_current && m_current->persistent) {
        m_displayTimer.stop();
        m_current.reset();
    }
    m_queue.enqueue(std::move(notice));
    if (!m_current) {
        showNext();
    }
}

void NoticeBar::showNext() {
    if (m_current || m_queue.isEmpty()) {
        return;
    }
    m_current = m_queue.dequeue();
    present(*m_current);
}

// Every widget is set for every notice, since the same ones are reused and would otherwise keep
// the previous content.
void NoticeBar::present(const Notice& notice) {
    switch (notice.kind) {
    case Kind::Error:
        m_icon->setPixmap(appIcon(AppIcon::Error, Qt::white).pixmap(24, 24));
        break;
    case Kind::Success:
        m_icon->setPixmap(appIcon(AppIcon::CheckCircle, Qt::white).pixmap(24, 24));
        break;
    case Kind::Message:
        m_icon->setPixmap(appIcon(AppIcon::Info, Qt::white).pixmap(24, 24));
        break;
    }
    m_title->setText(notice.title);
    // Starts from the bar's own font, so the bold of an earlier success doesn't carry over.
    auto titleFont = font();
    titleFont.setBold(notice.kind == Kind::Success);
    m_title->setFont(titleFont);
    m_subtitle->setText(notice.subtitle);
    m_subtitle->setVisible(!notice.subtitle.isEmpty());
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        // value() yields a default NoticeAction past the end of the list, so its empty label hides
        // the unused button.
        const QString label = notice.actions.value(i).label;
        m_actions[i]->setText(label);
        m_actions[i]->setVisible(!label.isEmpty());
    }
    // Timed notices close by themselves; a persistent one needs this button.
    m_dismiss->setVisible(notice.persistent);
    // Has to follow the changes to text, font and visibility, because the height is worked out
    // from them.
    place();
    show();
    raise();
    if (!notice.persistent) {
        m_displayTimer.start(notice.displayMs);
    }
}

// Centres the bar at the bottom of the parent. A parent 600 wide gives a bar of 568 at x = 16; one
// 1000 wide reaches the cap of 720, at x = 140.
void NoticeBar::place() {
    auto* window = parentWidget();
    const int width = std::min(window->width() - 2 * outerMargin, maxWidth);
    // A label that changed text or font invalidates only the row, not the column of texts
    // nested in it, and that column keeps the height it last worked out for this width (for
    // an earlier notice, or before the title turned bold). Asked directly, the bar came out
    // too short and clipped the title below its baseline, underscores and all. Activating
    // first recomputes the whole tree.
    layout()->activate();
    const int forWidth = layout()->heightForWidth(width);
    // A layout without height-for-width returns -1, in which case the size hint is used.
    const int height = forWidth > 0 ? forWidth : sizeHint().height();
    int top = window->height() - height - outerMargin;
    if (m_keepClear && m_keepClear->isVisible()) {
        // The control may be nested deeper, so its position is mapped into the parent's
        // coordinates; mapTo requires the parent to be one of its ancestors. In a window 600 high,
        // a notice of 60 starts at 524. Over a control at 540 it moves up to 540 - 60 - 16 = 464,
        // and never above the outer margin.
        const QRect control(m_keepClear->mapTo(window, QPoint(0, 0)), m_keepClear->size());
        const QRect notice((window->width() - width) / 2, top, width, height);
        if (notice.intersects(control))
            top = std::max(outerMargin, control.top() - height - outerMargin);
    }
    setGeometry((window->width() - width) / 2, top, width, height);
}

// Null is allowed and ends the avoidance. The old control loses the filter first, so its events no
// longer reach the bar. The pointer is a QPointer and turns null if the control is destroyed.
void NoticeBar::keepClear(QWidget* control) {
    if (m_keepClear)
        m_keepClear->removeEventFilter(this);
    m_keepClear = control;
    if (control)
        control->installEventFilter(this);
    if (m_current)
        place();
}

void NoticeBar::runAction(qsizetype index) {
    if (!m_current || index >= m_current->actions.size()) {
        return;
    }
    // The callback is copied out because hideCurrent resets m_current and destroys the stored one.
    // Hiding first also means that a notice raised by the action finds the bar free instead of
    // meeting the one just clicked. An empty callback still closes the notice.
    auto action = m_current->actions[index].run;
    hideCurrent();
    if (action) {
        action();
    }
}

// Only observes: the base implementation's result is returned, so the watched widgets still get
// their events. Without a current notice nothing is placed, as present does that when one comes
// up.
bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_current) {
        place();
    }
    // The control comes up, moves or goes while a notice is shown.
    if (watched == m_keepClear && m_current) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::paintEvent(QPaintEvent*) {
    if (!m_current) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the antialiased edge inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, background(m_current->kind));
}

} // namespace qm
