#include "ui/widgets/choice_list.h"

#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStringListModel>
#include <algorithm>

namespace qm {
namespace {

// Enough rows to see where one is in the list without it taking the page.
constexpr int rowsInView = 10;

} // namespace

ChoiceList::ChoiceList(QWidget* parent) : QListView(parent) {
    m_model = new QStringListModel(this);
    setModel(m_model);
    // One height for all rows: the view places any row without measuring
    // the ones before it.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(style::courier(14));
    viewport()->setCursor(Qt::PointingHandCursor);
    // The marked row looks like a selected chip.
    setStyleSheet(QStringLiteral("QListView { background: %1; border: 1px solid %2;"
                                 " border-radius: 8px; }"
                                 "QListView::item { color: %3; padding: 4px 12px; }"
                                 "QListView::item:hover { background: %4; }"
                                 "QListView::item:selected { background: %5; color: white; }")
                      .arg(theme::css(theme::surface()), theme::css(theme::divider()),
                           theme::css(theme::onSurface()), theme::css(theme::chipHover()),
                           theme::css(theme::primary())));
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit chosen(index.data().toString()); });
}

void ChoiceList::setChoices(const QStringList& texts) {
    m_model->setStringList(texts);
    // The height follows the number of rows, up to a few.
    updateGeometry();
}

QStringList ChoiceList::choices() const {
    return m_model->stringList();
}

void ChoiceList::setMarked(const QString& text) {
    if (marked() == text && !selectionModel()->selectedRows().isEmpty()) {
        return;
    }
    const qsizetype row = m_model->stringList().indexOf(text);
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(static_cast<int>(row));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString ChoiceList::marked() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

QSize ChoiceList::sizeHint() const {
    const int rows = m_model->rowCount();
    const int rowHeight = rows > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return {QListView::sizeHint().width(),
            std::clamp(rows, 1, rowsInView) * rowHeight + 2 * frameWidth()};
}

void ChoiceList::keyPressEvent(QKeyEvent* event) {
    // Enter chooses, as a click does; the view would only report it and
    // pass the key on to the dialog or page around it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        event->accept();
        emit chosen(currentIndex().data().toString());
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace qm
