/*
 * Lists the waiting PDFs as numbered rows, each with a button that takes it out, below a heading
 * with the count and a skip button. The panel does not change the queue itself: clicks go out as
 * signals, and the owner passes the resulting list to setQueue, which rebuilds the rows. m_paths
 * holds the list last shown; setQueue compares against it and shownNames reads it.
 */
#include "ui/main_page/queue_panel.h"

#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {
namespace {

QString fileNameOf(const QString& path) {
    // Takes what follows the last separator of either kind. Without one both searches give -1, and
    // mid(0) returns the whole string.
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

} // namespace

QueuePanel::QueuePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("queuePanel"));
    // The style sheet is built from the object name, so the name has to be set before this.
    setStyleSheet(
        style::cardSheet(objectName(), theme::surfaceContainer(), theme::containerBorder(), 10));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);

    auto* header = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("queueHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    header->addWidget(m_heading, 1);
    m_skip = new QPushButton(QStringLiteral("スキップ"), this);
    m_skip->setObjectName(QStringLiteral("skipDocument"));
    m_skip->setToolTip(
        withKeys(QStringLiteral("このPDFは保存せず、次のPDFへ進みます"), ShortcutAction::Skip));
    m_skip->setCursor(Qt::PointingHandCursor);
    connect(m_skip, &QPushButton::clicked, this, &QueuePanel::skipClicked);
    header->addWidget(m_skip);
    layout->addLayout(header);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("queueList"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"));
    layout->addWidget(m_list);
    hide();
}

void QueuePanel::setQueue(const QStringList& paths, bool canSkip) {
    // Set ahead of the early return below, because skipping can become possible or impossible
    // while the paths stay the same.
    m_skip->setEnabled(canSkip);
    // Rows for unchanged paths can stay, which also keeps the list's scroll position.
    if (paths == m_paths && !m_list->isHidden() == !paths.isEmpty()) {
        setVisible(!paths.isEmpty());
        return;
    }
    m_paths = paths;
    m_heading->setText(QStringLiteral("待機中のPDF(残り%1件)").arg(paths.size()));
    m_list->clear();
    for (int i = 0; i < paths.size(); ++i) {
        auto* item = new QListWidgetItem(m_list);
        auto* row = new QWidget(m_list);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 0, 2, 0);
        auto* name =
            new QLabel(QString::number(i + 1) + QStringLiteral(". ") + fileNameOf(paths[i]), row);
        // The row shows only the file name; the full path tells files of the same name in
        // different folders apart.
        name->setToolTip(paths[i]);
        name->setTextFormat(Qt::PlainText);
        rowLayout->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeQueued"));
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("待機列から外す"));
        remove->setAccessibleName(QStringLiteral("待機列から外す: ") + name->text());
        // The signal carries the 0-based index, one less than the number shown. It is fixed when
        // the row is made, so after a removal the rows below are right again only once setQueue
        // has been called with the shorter list.
        connect(remove, &QToolButton::clicked, this, [this, i] { emit removeClicked(i); });
        rowLayout->addWidget(remove);
        // The list does not size an item by its widget, so the hint is copied, and only after the
        // row has all its children.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    // Up to five rows without scrolling; the list scrolls beyond that.
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : 24;
    // With rows 30 high, three paths give 94 pixels and eight give 154. The row height falls back
    // to 24 when the list has no usable hint, as when it is empty.
    m_list->setFixedHeight(rowHeight * int(std::min<qsizetype>(paths.size(), 5)) + 4);
    setVisible(!paths.isEmpty());
}

QStringList QueuePanel::shownNames() const {
    QStringList names;
    for (const QString& path : m_paths) {
        // Names come from the paths, so they lack the numbers that the row labels have.
        names.append(fileNameOf(path));
    }
    return names;
}

} // namespace qm
