#include "ui/vendors/learned_numbers_card.h"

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

namespace qm {

LearnedNumbersCard::LearnedNumbersCard(SettingsStore* store, QWidget* parent)
    : QFrame(parent), m_store(store) {
    setObjectName(QStringLiteral("learnedNumbersCard"));
    setStyleSheet(style::cardSheet(objectName(), Qt::white, theme::divider()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    auto* explanation = new QLabel(
        QStringLiteral("適格請求書の登録番号と、その番号の書類を保存したときの取引先です。"
                       "同じ番号の書類を読み込むと、この取引先を提案します。"),
        this);
    explanation->setObjectName(QStringLiteral("learnedNumbersExplanation"));
    explanation->setWordWrap(true);
    style::setTextColor(explanation, theme::secondaryText());
    layout->addWidget(explanation);

    m_emptyLine = new QLabel(QStringLiteral("覚えた登録番号はまだありません"), this);
    m_emptyLine->setObjectName(QStringLiteral("emptyLearnedNumbersLine"));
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
    m_clearAll->setObjectName(QStringLiteral("forgetAllNumbersButton"));
    m_clearAll->setCursor(Qt::PointingHandCursor);
    m_clearAll->setEnabled(false);
    connect(m_clearAll, &QPushButton::clicked, this, &LearnedNumbersCard::forgetAll);
    layout->addWidget(m_clearAll, 0, Qt::AlignRight);

    auto* watcher = new QFutureWatcher<LearnedVendorNumbers>(this);
    connect(watcher, &QFutureWatcher<LearnedVendorNumbers>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_loading = false;
        setNumbers(watcher->result());
        emit loaded();
    });
    watcher->setFuture(QtConcurrent::run([store = m_store] {
        return store ? loadLearnedVendorNumbers(*store) : LearnedVendorNumbers{};
    }));
}

void LearnedNumbersCard::setNumbers(const LearnedVendorNumbers& numbers) {
    m_numbers = numbers;
    rebuildRows();
}

void LearnedNumbersCard::rebuildRows() {
    // Deferred: the click that led here may come from one of these rows.
    for (QWidget* old : std::as_const(m_rows)) {
        old->hide();
        old->deleteLater();
    }
    m_rows.clear();
    for (const LearnedVendorNumbers::Entry& entry : m_numbers.entries()) {
        QWidget* row = numberRow(entry);
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
        row->show();
    }
    m_emptyLine->setVisible(m_numbers.isEmpty());
    m_clearAll->setEnabled(!m_numbers.isEmpty());
}

QWidget* LearnedNumbersCard::numberRow(const LearnedVendorNumbers::Entry& entry) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("learnedNumberRow"));
    row->setProperty("registrationNumber", entry.number);
    auto* number = new QLabel(entry.number, row);
    number->setObjectName(QStringLiteral("registrationNumberLabel"));
    number->setTextFormat(Qt::PlainText);
    style::setTextColor(number, theme::secondaryText());
    auto* vendor = new QLabel(entry.vendor, row);
    vendor->setObjectName(QStringLiteral("learnedVendorLabel"));
    vendor->setTextFormat(Qt::PlainText);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("forgetNumberButton"));
    remove->setIcon(appIcon(AppIcon::LineClose));
    remove->setIconSize(QSize(20, 20));
    remove->setToolTip(QStringLiteral("削除"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QToolButton::clicked, this, [this, number = entry.number] { forget(number); });

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 0, 2);
    layout->setSpacing(16);
    layout->addWidget(number);
    layout->addWidget(vendor, 1);
    layout->addWidget(remove);
    return row;
}

void LearnedNumbersCard::forget(const QString& number) {
    if (!m_store)
        return;
    // From the stored list, not the rows shown: numbers learned meanwhile by
    // a filing in another window or the command line stay.
    try {
        setNumbers(forgetLearnedVendorNumber(*m_store, number));
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("登録番号の保存に失敗: ") + describeFailure(failure));
    }
}

void LearnedNumbersCard::forgetAll() {
    store(LearnedVendorNumbers{});
}

void LearnedNumbersCard::store(const LearnedVendorNumbers& numbers) {
    if (!m_store)
        return;
    try {
        saveLearnedVendorNumbers(*m_store, numbers);
        setNumbers(numbers);
    } catch (const std::exception& failure) {
        // Not reported, like a failed favorites change: the rows stay.
        debugLog(QStringLiteral("登録番号の保存に失敗: ") + describeFailure(failure));
    }
}

} // namespace qm
