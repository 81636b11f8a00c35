#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace qm {

class SettingsStore;
struct StoreDamage;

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
    // Every entry that can be read; `damaged` tells whether anything could
    // not (not this version's object, an entry that does not decode, a number
    // stored a second time: the first is kept). Never throws.
    static LearnedVendorNumbers readableEntries(const QString& text, bool& damaged);

    static bool isRegistrationNumber(const QString& text);

private:
    QList<Entry> m_entries;
};

// Every entry that can be read from the store; absent key or a store that
// cannot be read: empty (the failure goes to the debug log). A damaged stored
// text is first kept under a backup key (see keepDamagedValue) and `damage`,
// when given, says where. Never throws. Blocking (takes the store's lock).
LearnedVendorNumbers loadLearnedVendorNumbers(SettingsStore& store,
                                              std::optional<StoreDamage>* damage = nullptr);
// Rewrites the whole list (a damaged stored text is kept first); throws
// FileSystemError on a failed write. Blocking.
void saveLearnedVendorNumbers(SettingsStore& store, const LearnedVendorNumbers& numbers);
// Forgets one number as a read-modify-write under the store's lock, so
// numbers other processes learned meanwhile are kept. Returns the list as
// stored afterwards; writes nothing when the number is not known. Throws
// FileSystemError when the store cannot be read or written. Blocking.
LearnedVendorNumbers forgetLearnedVendorNumber(SettingsStore& store, const QString& number,
                                               bool* wasKnown = nullptr);

} // namespace qm
