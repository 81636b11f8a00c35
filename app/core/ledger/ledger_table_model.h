#pragma once

#include "core/ledger/ledger.h"

#include <QAbstractTableModel>

namespace qm {

// The filed documents as a table: 日付, 金額, 取引先, 品名・メモ, ファイル.
// Display texts are formatted ("2024/05/01", "1,100"); SortRole gives the
// values to sort by (the date text, the amount as a number, ...). UI thread.
class LedgerTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, AmountColumn, VendorColumn, MemoColumn, FileColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    explicit LedgerTableModel(QObject* parent = nullptr);

    // Replaces every row (a model reset).
    void setEntries(QList<LedgerEntry> entries);
    const QList<LedgerEntry>& entries() const { return m_entries; }
    const LedgerEntry& entry(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // "20240501" -> "2024/05/01"
    static QString displayDate(const QString& date);

private:
    QList<LedgerEntry> m_entries;
};

} // namespace qm
