/*
 * Splits a file name at "_" and assigns the fields around the amount, which is searched from the
 * end. parseFiledName() first tries a trailing number as the suffix and falls back to reading it
 * as part of the vendor; fromFields() does the actual split for both attempts.
 */
#include "core/ledger/filed_name.h"

#include "core/base/text_checks.h"
#include "core/ledger/ledger_totals.h"

#include <QStringList>

namespace qm {
namespace {

constexpr int dateLength = 8;
constexpr int lowestSuffix = 2;
constexpr int highestSuffix = 100;

// Index of the amount field in fields[1..], or -1: the last amount field
// with at least one field after it.
qsizetype amountIndex(const QStringList& fields) {
    for (qsizetype i = fields.size() - 2; i >= 1; --i) {
        if (isAmountText(fields[i])) {
            return i;
        }
    }
    return -1;
}

std::optional<FiledName> fromFields(const QStringList& fields, int suffix) {
    if (fields.size() < 3 || fields[0].size() != dateLength || !isAsciiDigits(fields[0])) {
        return std::nullopt;
    }
    const qsizetype amountAt = amountIndex(fields);
    if (amountAt < 0) {
        return std::nullopt;
    }
    bool fits = false;
    const QStringView amountText = fields[amountAt];
    const qsizetype point = amountText.indexOf(u'.');
    // "11.51" gives 11 here and 51 below. Digits too many for qint64 clear `fits`, and the name is
    // rejected.
    const qint64 amount = amountText.left(point < 0 ? amountText.size() : point).toLongLong(&fits);
    const int cents = point < 0 ? 0 : amountText.mid(point + 1).toInt();
    const QString vendor = fields.mid(amountAt + 1).join(u'_');
    // "20240501_1100_.pdf" ends in an empty field, so it has an amount but no vendor.
    if (!fits || vendor.isEmpty()) {
        return std::nullopt;
    }
    FiledName name;
    name.date = fields[0];
    name.memo = fields.mid(1, amountAt - 1).join(u'_');
    name.amountText = fields[amountAt];
    name.amount = amount;
    name.cents = cents;
    name.vendor = vendor;
    name.suffix = suffix;
    return name;
}

} // namespace

std::optional<FiledName> parseFiledName(const QString& fileName) {
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
        fileName.contains(u'/')) {
        return std::nullopt;
    }
    const QStringList fields = fileName.chopped(4).split(u'_');
    // Four fields are the least with a suffix: date, amount, vendor, N. A leading zero rules it
    // out, so "Shop_02" stays a vendor.
    if (fields.size() >= 4 && isAsciiDigits(fields.last()) && fields.last().size() <= 3 &&
        !fields.last().startsWith(u'0')) {
        const int n = fields.last().toInt();
        if (n >= lowestSuffix && n <= highestSuffix) {
            // Fails for "20240501_Memo_1100_2.pdf", where no field would follow the amount; the
            // full list then gives vendor "2".
            if (auto name = fromFields(fields.mid(0, fields.size() - 1), n)) {
                return name;
            }
        }
    }
    return fromFields(fields, 0);
}

QString displayAmount(const FiledName& name) {
    const QString whole = formatAmount(name.amount);
    if (!name.amountText.contains(u'.')) {
        return whole;
    }
    // Taken from the text because `cents` loses a leading zero: "1234.05" has cents 5 but must
    // show "05".
    return whole + u'.' + name.amountText.section(u'.', 1);
}

} // namespace qm
