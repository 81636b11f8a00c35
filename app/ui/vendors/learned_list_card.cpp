/*
 * Shows a list read from the settings store and lets the user forget one entry or all of them. The
 * constructor builds the fixed widgets and starts the first read on a worker thread, whose result
 * comes back through the event loop. That result and the result of each later change go through
 * setRows(), which replaces the rows as a whole, so the card shows what the store functions return
 * and does not edit its own list.
 */
#include "ui/vendors/learned_list_card.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/storage/settings_store.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <utility>

namespace qm {

LearnedListCard::LearnedListCard(SettingsStore* store, const Texts& texts, Names names,
                                 Source source, QWidget* parent)
    : QFrame(parent), m_store(store), m_names(std::move(names)), m_source(std::move(source)),
      m_failedWrite(texts.failedWrite) {
    setObjectName(m_names.card);
    setStyleSheet(style::cardSheet(objectName(), Qt::white, theme::divider()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    auto* explanation = new QLabel(texts.explanation, this);
    explanation->setObjectName(m_names.explanation);
    explanation->setWordWrap(true);
    style::setTextColor(explanation, theme::secondaryText());
    layout->addWidget(explanation);

    m_emptyLine = new QLabel(texts.emptyLine, this);
    m_emptyLine->setObjectName(m_names.emptyLine);
    m_emptyLine->setAlignment(Qt::AlignCenter);
    style::setTextColor(m_emptyLine, theme::hintText());
    m_emptyLine->setMargin(16);
    layout->addWidget(m_emptyLine);

    auto* rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addWidget(rows);

    m_clearAll = new QPushButton(QStringLiteral("すべて消去"), this);
    m_clearAll->setObjectName(m_names.forgetAllButton);
    m_clearAll->setCursor(Qt::PointingHandCursor);
    // Stays disabled until setRows() brings rows. The delete buttons come with the rows too, so no
    // change can start during the first read and then be overwritten by its older result.
    m_clearAll->setEnabled(false);
    connect(m_clearAll, &QPushButton::clicked, this, [this] { applyChange(m_source.forgetAll); });
    layout->addWidget(m_clearAll, 0, Qt::AlignRight);

    auto* watcher = new QFutureWatcher<Rows>(this);
    connect(watcher, &QFutureWatcher<Rows>::finished, this, [this, watcher] {
        // Deletion is deferred to the event loop, so result() can still be read below.
        watcher->deleteLater();
        // Cleared before the rows are set and loaded() is emitted, so that a listener finds
        // isLoading() false and rows() filled.
        m_loading = false;
        setRows(watcher->result());
        emit loaded();
    });
    // The task captures copies of the store pointer and the load function, not the card, which may
    // be destroyed while the read runs. The store itself must outlive the task. The future is set
    // after the connection is made, so the finished signal cannot be missed.
    watcher->setFuture(QtConcurrent::run([settings = m_store, load = m_source.load] {
        return settings ? load(*settings) : Rows{};
    }));
}

void LearnedListCard::setRows(const Rows& rows) {
    m_rows = rows;
    // Deferred: the click that led here may come from one of these rows.
    for (QWidget* old : std::as_const(m_rowWidgets)) {
        // Hidden at once, since deleteLater() leaves the widget alive until the event loop runs
        // and the old rows would show beside the new ones.
        old->hide();
        old->deleteLater();
    }
    m_rowWidgets.clear();
    for (const Row& entry : m_rows) {
        QWidget* row = rowWidget(entry);
        m_rowWidgets.append(row);
        m_rowsLayout->addWidget(row);
        row->show();
    }
    m_emptyLine->setVisible(m_rows.isEmpty());
    m_clearAll->setEnabled(!m_rows.isEmpty());
}

// The row is made without a parent; setRows() adds it to the rows layout, whose widget then owns
// it.
QWidget* LearnedListCard::rowWidget(const Row& entry) {
    auto* row = new QWidget;
    row->setObjectName(m_names.row);
    row->setProperty(m_names.rowKeyProperty.constData(), entry.key);
    auto* subject = new QLabel(entry.subject, row);
    subject->setObjectName(m_names.subjectLabel);
    // A QLabel guesses the format by default, so a name such as "<b>A</b>" would appear as a bold
    // A instead of as written.
    subject->setTextFormat(Qt::PlainText);
    style::setTextColor(subject, theme::secondaryText());
    auto* learned = new QLabel(entry.learned, row);
    learned->setObjectName(m_names.learnedLabel);
    learned->setTextFormat(Qt::PlainText);
    auto* remove = new QToolButton(row);
    remove->setObjectName(m_names.forgetButton);
    remove->setIcon(appIcon(AppIcon::LineClose));
    remove->setIconSize(QSize(20, 20));
    remove->setToolTip(QStringLiteral("削除"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    // The key is captured by value because `entry` refers into m_rows, which setRows() replaces
    // while the click is still being handled.
    connect(remove, &QToolButton::clicked, this, [this, key = entry.key] {
        applyChange([this, key](SettingsStore& store) { return m_source.forget(store, key); });
    });

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 0, 2);
    layout->setSpacing(16);
    layout->addWidget(subject);
    layout->addWidget(learned, 1);
    layout->addWidget(remove);
    return row;
}

void LearnedListCard::applyChange(const std::function<Rows(SettingsStore&)>& change) {
    if (!m_store)
        return;
    try {
        // The change runs before setRows() is entered, so an exception from it leaves both m_rows
        // and the widgets untouched.
        setRows(change(*m_store));
    } catch (const std::exception& failure) {
        // Not reported, like a failed favorites change: the rows stay.
        debugLog(m_failedWrite + describeFailure(failure));
    }
}

} // namespace qm
