#pragma once

#include "core/ledger/ledger_filter.h"

#include <QList>
#include <QSortFilterProxyModel>

namespace qm {

struct LedgerEntry;
class LedgerTableModel;

// Filters a LedgerTableModel by a LedgerFilter and sorts by SortRole; sorted
// by date (ascending) until the user picks another column. UI thread.
class LedgerFilterProxy final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LedgerFilterProxy(LedgerTableModel* source, QObject* parent = nullptr);

    void setLedgerFilter(const LedgerFilter& filter);
    const LedgerFilter& ledgerFilter() const { return m_filter; }

    // The shown rows in their shown order.
    QList<const LedgerEntry*> shownEntries() const;
    const LedgerEntry* entryAt(const QModelIndex& proxyIndex) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    LedgerTableModel* m_source;
    LedgerFilter m_filter;
};

} // namespace qm
