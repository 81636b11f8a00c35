/*
 * Adds up entries overall and per vendor in one pass, and formats amounts with separators. A hash
 * maps each vendor to its position in perVendor, so a repeated vendor finds its running total
 * directly. Those positions hold only while the list is appended to, which is why sorting waits
 * until the loop is done.
 */
#include "core/ledger/ledger_totals.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace qm {
namespace {

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::numeric_limits<qint64>::max();
    }
    return sum;
}

} // namespace

LedgerTotals ledgerTotals(const QList<const LedgerEntry*>& entries) {
    LedgerTotals totals;
    QHash<QString, qsizetype> vendorIndex;
    for (const LedgerEntry* entry : entries) {
        const FiledName& name = entry->name;
        ++totals.count;
        totals.sum = saturatingAdd(totals.sum, name.amount);
        auto found = vendorIndex.find(name.vendor);
        if (found == vendorIndex.end()) {
            found = vendorIndex.insert(name.vendor, totals.perVendor.size());
            totals.perVendor.append(VendorTotal{name.vendor, 0, 0});
        }
        VendorTotal& vendor = totals.perVendor[*found];
        ++vendor.count;
        vendor.sum = saturatingAdd(vendor.sum, name.amount);
    }
    std::sort(totals.perVendor.begin(), totals.perVendor.end(),
              [](const VendorTotal& a, const VendorTotal& b) {
                  return a.sum != b.sum ? a.sum > b.sum : a.vendor < b.vendor;
              });
    return totals;
}

LedgerTotals ledgerTotals(const QList<LedgerEntry>& entries) {
    QList<const LedgerEntry*> pointers;
    pointers.reserve(entries.size());
    for (const LedgerEntry& entry : entries) {
        pointers.append(&entry);
    }
    return ledgerTotals(pointers);
}

QString formatAmount(qint64 amount) {
    QString digits = QString::number(amount);
    const qsizetype firstDigit = amount < 0 ? 1 : 0;
    // Works from the right so that an insertion does not shift the positions still to come:
    // 1234567 gets a comma at 4, then at 1. Stopping at firstDigit keeps 123 and -123 free of a
    // leading comma.
    for (qsizetype at = digits.size() - 3; at > firstDigit; at -= 3) {
        digits.insert(at, u',');
    }
    return digits;
}

} // namespace qm
