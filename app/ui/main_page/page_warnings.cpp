/*
 * Keeps a column of warning rows in a frame that shows itself with its first row and hides after
 * its last. A new key gets a row from makeRow, and m_shown pairs the key with that widget in
 * layout order, so both must change together. The text lives only in the row's label, which add
 * and texts look up by object name; the name set in makeRow must match theirs.
 */
#include "ui/main_page/page_warnings.h"

#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

PageWarnings::PageWarnings(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pageWarnings"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    hide();
}

void PageWarnings::add(const QString& key, const QString& text) {
    for (const Row& row : std::as_const(m_shown)) {
        if (row.key == key) {
            // A known key keeps its row and its place in the column; only the label changes.
            row.widget->findChild<QLabel*>(QStringLiteral("pageWarningText"))->setText(text);
            return;
        }
    }
    QWidget* widget = makeRow(key, text);
    m_rows->addWidget(widget);
    m_shown.append({key, widget});
    show();
}

void PageWarnings::remove(const QString& key) {
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].key == key) {
            QWidget* widget = m_shown.takeAt(i).widget;
            m_rows->removeWidget(widget);
            widget->hide();
            // The call may come from the clicked signal of this row's own button, so the row must
            // outlive the call. It is hidden at once and deleted by the event loop.
            widget->deleteLater();
            break;
        }
    }
    setVisible(!m_shown.isEmpty());
}

QStringList PageWarnings::texts() const {
    QStringList texts;
    for (const Row& row : m_shown) {
        texts << row.widget->findChild<QLabel*>(QStringLiteral("pageWarningText"))->text();
    }
    return texts;
}

QWidget* PageWarnings::makeRow(const QString& key, const QString& text) {
    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("pageWarning"));
    const QColor accent = theme::warning();
    // The object name in the selector keeps the border off child widgets. Alpha 28 of 255 tints
    // the background by about 11 percent.
    row->setStyleSheet(QStringLiteral("QFrame#pageWarning { background-color: rgba(%1, %2, %3, 28);"
                                      " border: 2px solid %4; border-radius: 10px; }"
                                      "QLabel { background: transparent; }")
                           .arg(accent.red())
                           .arg(accent.green())
                           .arg(accent.blue())
                           .arg(accent.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 6, 8);
    layout->setSpacing(8);
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("pageWarningText"));
    label->setWordWrap(true);
    // Characters such as < in a path are shown as typed, not read as markup.
    label->setTextFormat(Qt::PlainText);
    // The paths in it are for copying.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(label, 1);
    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("closePageWarning"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("閉じる"));
    close->setAccessibleName(QStringLiteral("警告を閉じる"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    layout->addWidget(close, 0, Qt::AlignTop);
    // The lambda keeps its own copy of the key, since the caller's string may be gone by the time
    // of the click.
    connect(close, &QToolButton::clicked, this, [this, key] { remove(key); });
    return row;
}

} // namespace qm
