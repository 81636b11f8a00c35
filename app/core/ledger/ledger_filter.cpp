/*
 * Tests a filed name against optional bounds and parses the text such bounds are entered as.
 * matches checks the bounds that are set and stops at the first that fails, so an empty filter
 * accepts every name.
 */
#include "core/ledger/ledger_filter.h"

namespace qm {

bool LedgerFilter::isEmpty() const {
    return fromDate.isEmpty() && toDate.isEmpty() && !minAmount && !maxAmount &&
           vendorText.trimmed().isEmpty();
}

bool LedgerFilter::matches(const FiledName& name) const {
    // Eight-digit dates compare correctly as text.
    if (!fromDate.isEmpty() && name.date < fromDate) {
        return false;
    }
    if (!toDate.isEmpty() && name.date > toDate) {
        return false;
    }
    if (minAmount && name.amount < *minAmount) {
        return false;
    }
    if (maxAmount && name.amount > *maxAmount) {
        return false;
    }
    // Trimmed as in isEmpty, so text of spaces alone sets no vendor condition.
    const QString text = vendorText.trimmed();
    return text.isEmpty() || name.vendor.contains(text, Qt::CaseInsensitive);
}

bool isFilterDate(const QString& text) {
    if (text.size() != 8) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

std::optional<qint64> parseFilterAmount(const QString& text) {
    // Separators are dropped wherever they stand, so "12,000" and "1,2000" both give 12000, while
    // a minus sign or a decimal point is refused.
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (c != u',' && c != u' ' && c != QChar(0x3000)) {
            return std::nullopt;
        }
    }
    bool fits = false;
    const qint64 value = digits.toLongLong(&fits);
    if (digits.isEmpty() || !fits) {
        return std::nullopt;
    }
    return value;
}

} // namespace qm
