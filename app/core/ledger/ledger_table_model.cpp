/*
 * Presents a list of ledger entries to Qt views, one row per entry and one column per field.
 * setEntries swaps the whole list within a model reset; data then finds the entry by row and
 * answers by role, with formatted text for display and raw values for sorting.
 */
#include "core/ledger/ledger_table_model.h"

#include "core/ledger/ledger_totals.h"

namespace qm {

LedgerTableModel::LedgerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerTableModel::setEntries(QList<LedgerEntry> entries) {
    // The list may change only between these two calls, which make attached views and proxies drop
    // their old indexes. References from entry() end here too.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString LedgerTableModel::displayDate(const QString& date) {
    // Cuts by position without checking the text, so it expects eight characters; "2024" would
    // come out as "2024//".
    return date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const LedgerEntry& entry = m_entries[index.row()];
    const FiledName& name = entry.name;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            return displayDate(name.date);
        case AmountColumn:
            return displayAmount(name);
        case VendorColumn:
            return name.vendor;
        case MemoColumn:
            return name.memo;
        case FileColumn:
            return entry.relativePath;
        }
        break;
    case SortRole:
        switch (index.column()) {
        case DateColumn:
            return name.date;
        case AmountColumn:
            // Sorted as a number, 900 comes before 1100; the display text "1,100" would sort
            // before "900".
            return name.amount;
        case VendorColumn:
            return name.vendor;
        case MemoColumn:
            return name.memo;
        case FileColumn:
            return entry.relativePath;
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == AmountColumn) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        break;
    case Qt::ToolTipRole:
        return entry.relativePath;
    default:
        break;
    }
    // An invalid QVariant leaves the view to its default for roles not handled here.
    return {};
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // The base class supplies the row numbers of the vertical header.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case DateColumn:
        return QStringLiteral("日付");
    case AmountColumn:
        return QStringLiteral("金額");
    case VendorColumn:
        return QStringLiteral("取引先");
    case MemoColumn:
        return QStringLiteral("品名・メモ");
    case FileColumn:
        return QStringLiteral("ファイル");
    }
    return {};
}

} // namespace qm
