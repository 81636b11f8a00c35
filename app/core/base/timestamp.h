#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace qm {

// Local ISO 8601 without zone: YYYY-MM-DDTHH:MM:SS.mmm, plus three more digits
// only when the microseconds are not zero (QDateTime has milliseconds only).
QString isoLocalTimestamp(const QDateTime& localTime);

// Parses an ISO 8601 date or date-time (fraction of up to six digits
// accepted); nullopt when it does not parse.
std::optional<QDateTime> parseIsoTimestamp(const QString& text);

} // namespace qm
