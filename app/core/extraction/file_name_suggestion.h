#pragma once

#include <QString>

namespace qm {

// The values the user confirms on the main page.
struct RenameValues {
    QString date;
    QString amount;
    QString vendor;
    QString memo;
};

// date_[memo_]amount_vendor.pdf, or "" when date, amount or vendor is empty.
QString suggestedFileName(const RenameValues& values);

// True exactly when the amount is "0".
bool isAmountZero(const QString& amount);

} // namespace qm
