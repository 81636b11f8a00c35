#pragma once

#include <QString>
#include <optional>

namespace qm {

// A filed document's name read back into the values it was built from:
// date_[memo_]amount_vendor[_N].pdf.
struct FiledName {
    QString date; // eight ASCII digits, YYYYMMDD
    QString memo; // empty when the name has none
    // ASCII digits as they stand in the name ("00" stays "00"), or for a
    // document in dollars digits, a point and two decimals ("11.51")
    QString amountText;
    qint64 amount = 0; // the whole units: 11 for "11.51"
    int cents = 0;     // the two decimals: 51 for "11.51", 0 for yen
    QString vendor;
    int suffix = 0; // 2 ... 100 when the free-name search added "_N"; 0 otherwise
};

// Parses a file name (no folder part). nullopt when it does not follow the
// naming scheme.
//
// Memo and vendor may both contain "_", so a name can be split in more than
// one way. The rule used here:
//  - the name ends in ".pdf" (any letter case) and starts with eight digits
//    and "_";
//  - a trailing "_N" with N from 2 to 100 is the free-name suffix, as long as
//    a vendor remains without it (so "..._1100_2.pdf" is the vendor "2");
//  - the amount is the last field made only of ASCII digits (or digits, a
//    point and two decimals: "11.51") that still has at least one field after
//    it; everything after it is the vendor, everything between the date and
//    the amount is the memo.
// A vendor with an all-digit field of its own ("ABC_2024_Inc") is therefore
// read with that field as the amount; memos with digit fields ("A4_500") read
// correctly.
// Pure; any thread.
std::optional<FiledName> parseFiledName(const QString& fileName);

// The amount as a name shows it to people: "12,345", "1,234.56".
QString displayAmount(const FiledName& name);

} // namespace qm
