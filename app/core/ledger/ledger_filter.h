#pragma once

#include "core/ledger/filed_name.h"

#include <QString>
#include <optional>

namespace qm {

// The search keys of the filed-receipts screen and `quillmarsh-cli ledger`:
// a date range, an amount range and vendor text, all optional and combined
// with "and". Bounds are inclusive.
struct LedgerFilter {
    QString fromDate; // YYYYMMDD or empty
    QString toDate;   // YYYYMMDD or empty
    std::optional<qint64> minAmount;
    std::optional<qint64> maxAmount;
    QString vendorText; // contained in the vendor, letter case ignored; trimmed

    bool isEmpty() const;
    bool matches(const FiledName& name) const;
};

// Eight ASCII digits (a date as the file names hold it).
bool isFilterDate(const QString& text);

// Digits with optional "," or spaces between them ("12,000"); nullopt for
// anything else or a value too large.
std::optional<qint64> parseFilterAmount(const QString& text);

} // namespace qm
