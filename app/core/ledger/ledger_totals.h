#pragma once

#include "core/ledger/ledger.h"

#include <QList>
#include <QString>

namespace qm {

struct VendorTotal {
    QString vendor;
    qint64 count = 0;
    qint64 sum = 0;
};

struct LedgerTotals {
    qint64 count = 0;
    qint64 sum = 0;               // saturates at the largest qint64 instead of wrapping
    QList<VendorTotal> perVendor; // largest sum first, then by vendor name
};

// Pure; any thread.
LedgerTotals ledgerTotals(const QList<const LedgerEntry*>& entries);
LedgerTotals ledgerTotals(const QList<LedgerEntry>& entries);

// "12,345" (thousands separators, as amounts are shown on receipts).
QString formatAmount(qint64 amount);

} // namespace qm
