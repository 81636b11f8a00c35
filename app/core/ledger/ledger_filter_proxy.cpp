/*
 * Shows the rows of a LedgerTableModel that match the current filter, in sorted order. Proxy rows
 * are mapped back to source rows before an entry is looked up. The pointers handed out refer to
 * the model's own list, so they must not be kept across a setEntries call.
 */
#include "core/ledger/ledger_filter_proxy.h"

#include "core/ledger/ledger_table_model.h"

namespace qm {

LedgerFilterProxy::LedgerFilterProxy(LedgerTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(source);
    setSortRole(LedgerTableModel::SortRole);
    setSortLocaleAware(true);
    sort(LedgerTableModel::DateColumn, Qt::AscendingOrder);
}

void LedgerFilterProxy::setLedgerFilter(const LedgerFilter& filter) {
    m_filter = filter;
    invalidateRowsFilter();
}

bool LedgerFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The table is flat: only top-level rows stand for entries.
    if (sourceParent.isValid()) {
        return false;
    }
    return m_filter.matches(m_source->entry(sourceRow).name);
}

QList<const LedgerEntry*> LedgerFilterProxy::shownEntries() const {
    QList<const LedgerEntry*> shown;
    const int rows = rowCount();
    shown.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        shown.append(&m_source->entry(mapToSource(index(row, 0)).row()));
    }
    return shown;
}

const LedgerEntry* LedgerFilterProxy::entryAt(const QModelIndex& proxyIndex) const {
    const QModelIndex source = mapToSource(proxyIndex);
    // An invalid index, such as an empty selection gives, maps to an invalid source index and
    // yields nullptr.
    return source.isValid() ? &m_source->entry(source.row()) : nullptr;
}

} // namespace qm
