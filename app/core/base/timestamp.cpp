/*
 * Writes local time stamps and reads ISO 8601 text back: one pattern splits the text into numbered
 * groups, which are range-checked and then combined into a local QDateTime.
 */
#include "core/base/timestamp.h"

#include <QRegularExpression>

namespace qm {

QString isoLocalTimestamp(const QDateTime& localTime) {
    // QDateTime carries no microseconds, so the optional microsecond digits
    // never appear.
    return localTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

namespace {

// Date, optional time with an optional fraction, optional zone: the ISO 8601
// forms that a stored time stamp may take, compact or extended.
const QRegularExpression& isoPattern() {
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone, 9 to 11 its
    // sign, hours and minutes. The zone sits inside the optional time, so a bare date cannot carry
    // one.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                       R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

// An absent group counts as 0, so "2024-01-05T09" reads as 09:00:00.
int capturedInt(const QRegularExpressionMatch& match, int group) {
    return match.hasCaptured(group) ? match.captured(group).toInt() : 0;
}

} // namespace

std::optional<QDateTime> parseIsoTimestamp(const QString& text) {
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // Padded on the right because ".5" means 500 ms; digits past the third are cut, not rounded.
    const int milliseconds =
        fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6),
                     milliseconds);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (!match.hasCaptured(8)) {
        return QDateTime(date, time);
    }
    // Stays 0 for "Z", which fills group 8 but not the sign.
    int offsetSeconds = 0;
    if (match.hasCaptured(9)) {
        const int hours = capturedInt(match, 10);
        const int minutes = capturedInt(match, 11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // "+09:00" gives 32400, "-01:30" gives -5400.
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

} // namespace qm
