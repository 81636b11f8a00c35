#pragma once

#include "core/extraction/vendor_habits.h"

#include <QList>
#include <QString>

namespace qm {

class SettingsStore;

// Settings key of what the user chose for each vendor's documents; apart
// from the learned numbers so either can be reset without the other.
inline constexpr char learnedVendorHabitsKey[] = "learned_vendor_habits";

struct LearnedVendorHabit {
    QString vendor;
    VendorHabit habit;
    bool operator==(const LearnedVendorHabit&) const = default;
};

// {"version":1,"vendors":[{"vendor","date","amount"},...]}, compact, Japanese
// unescaped, in the order the vendors were first learned.
QString vendorHabitsJson(const QList<LearnedVendorHabit>& habits);
// Every entry that can be read: another version, a text that is no JSON, an
// entry without a vendor or with values that are not strings are skipped.
// Never throws.
QList<LearnedVendorHabit> readableVendorHabits(const QString& text);

// The stored habits; empty when none are stored or the store cannot be read
// (the failure goes to the debug log). Blocking; never throws.
QList<LearnedVendorHabit> loadVendorHabits(SettingsStore& store);

// After filing a document of `vendor`: keeps what the filing taught, as a
// read-modify-write under the store's lock (habits other processes learned
// meanwhile stay). A field the filing did not teach keeps its old value.
// Returns whether anything changed. Throws FileSystemError when the store
// cannot be written. Blocking.
bool learnVendorHabit(SettingsStore& store, const QString& vendor, const VendorHabit& taught);

// Forgets one vendor's habit ("" forgets all); returns what stays stored.
// Throws FileSystemError when the store cannot be written. Blocking.
QList<LearnedVendorHabit> forgetVendorHabit(SettingsStore& store, const QString& vendor);

} // namespace qm
