#pragma once

#include "core/extraction/vendor_habits.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qm {

// A vendor name the user already knows: a favorite or a name in the usage
// history, with how often documents were filed under it (0 for a favorite
// never used).
struct KnownVendorName {
    QString name;
    qint64 uses = 0;
};

// What vendor detection learns from the user's own filings. Plain data, so
// detection stays a pure function of the text and this.
struct LearnedVendors {
    // "T" + 13 digits -> the vendor last filed with a document carrying it.
    QHash<QString, QString> vendorByNumber;
    // Favorites and history names; order breaks the last ties.
    QList<KnownVendorName> names;
    // Vendor -> which date and amount the user files for it.
    QHash<QString, VendorHabit> habits;
};

} // namespace qm
