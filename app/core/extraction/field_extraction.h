#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Candidate dates as YYYYMMDD, in pattern order then text order, distinct.
QStringList extractDates(const QString& text);

// Candidate amounts as decimal digits (positive, fits int64), distinct.
QStringList extractAmounts(const QString& text);

// Display name of the first matching vendor row, or "".
QString detectVendor(const QString& text);

} // namespace qm
