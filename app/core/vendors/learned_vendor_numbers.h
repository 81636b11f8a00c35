#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace qm {

class SettingsStore;

// Settings key of the learned registration numbers; separate from the usage
// history so that either can be damaged or reset without the other.
inline constexpr char learnedVendorNumbersKey[] = "learned_vendor_numbers";

// Registration numbers ("T" + 13 digits) the user filed documents under, each
// with the vendor of the latest such filing. Insertion-ordered; plain data.
class LearnedVendorNumbers {
public:
    struct Entry {
        QString number;
        QString vendor;
        QDateTime learnedAt; // local time
        bool operator==(const Entry&) const = default;
    };

    // The version this build writes and the only one it reads.
    static constexpr int storedVersion = 1;

    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    QHash<QString, QString> vendorByNumber() const;

    // The latest filing wins: a known number takes the new vendor and time and
    // keeps its place. Returns whether anything changed; an empty vendor or a
    // malformed number changes nothing.
    bool learn(const QString& number, const QString& vendor, const QDateTime& now);
    // Returns whether the number was known.
    bool forget(const QString& number);

    // {"version":1,"numbers":[{"number","vendor","learnedAt"},...]}, compact,
    // Japanese unescaped.
    QString toStoredJson() const;
    // All-or-nothing: throws on any fault, another version included.
    static LearnedVendorNumbers fromStoredJson(const QString& text);

    static bool isRegistrationNumber(const QString& text);

private:
    QList<Entry> m_entries;
};

// Absent key or any failure: empty (the failure goes to the debug log). The
// stored text stays until the next save replaces it. Blocking.
LearnedVendorNumbers loadLearnedVendorNumbers(const SettingsStore& store);
// Rewrites the whole list; throws FileSystemError on a failed write. Blocking.
void saveLearnedVendorNumbers(SettingsStore& store, const LearnedVendorNumbers& numbers);

} // namespace qm
