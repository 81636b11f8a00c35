#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace qm {

class SettingsStore;
struct StoreDamage;

namespace detail {
// One vendor's usage record.
struct VendorHistory {
    qint64 count = 0;
    QDateTime lastUsed; // local time

    nlohmann::ordered_json toJson() const;
    // Throws when "count" is not a JSON integer or "lastUsed" does not parse.
    static VendorHistory fromJson(const nlohmann::ordered_json& json);
};
} // namespace detail

// Insertion-ordered map vendor name -> record. A vendor recorded again keeps
// its place; a new one goes to the end. Names are compared exactly.
class VendorUsageHistory {
public:
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }

    // Records one use at `now`; an empty name does nothing. Returns whether
    // anything changed. The count stops at the largest qint64.
    bool add(const QString& vendor, const QDateTime& now);

    // Takes back one use recorded by add(): the count goes down by one and the
    // record is removed at zero; `previous` (the record before that add, if
    // any) gives back the earlier time of last use. Returns whether anything
    // changed.
    bool retract(const QString& vendor, const std::optional<detail::VendorHistory>& previous);

    const detail::VendorHistory* find(const QString& vendor) const;
    QList<QPair<QString, detail::VendorHistory>> entries() const { return m_entries; }
    // historyCounts for the vendor picker, in the history's order.
    QList<QPair<QString, qint64>> counts() const;

    // Compact JSON object, Japanese unescaped.
    QString toStoredJson() const;
    // All-or-nothing; throws on any fault.
    static VendorUsageHistory fromStoredJson(const QString& text);

    // Every record that can be read; `damaged` tells whether anything could
    // not (text that is not a JSON object, a record that does not decode).
    // Never throws.
    static VendorUsageHistory readableRecords(const QString& text, bool& damaged);

private:
    QList<QPair<QString, detail::VendorHistory>> m_entries;
};

// Every record that can be read from the store; absent key or a store that
// cannot be read: empty history (failure written to the debug log). When the
// stored text is damaged, it is first kept under a backup key (see
// keepDamagedValue) and `damage`, when given, says where. Never throws.
// Blocking (takes the store's lock when damaged).
VendorUsageHistory loadVendorHistory(SettingsStore& store,
                                     std::optional<StoreDamage>* damage = nullptr);

// Records one use of `vendor` at `now` as a read-modify-write of the stored
// history under the store's lock, so uses recorded by other processes
// meanwhile are kept. A damaged stored text is kept under a backup key first.
// Returns the history as stored. Throws when the store cannot be read or
// written (nothing is written then). Blocking.
VendorUsageHistory recordVendorUse(SettingsStore& store, const QString& vendor,
                                   const QDateTime& now,
                                   std::optional<StoreDamage>* damage = nullptr);

// Takes back one use that recordVendorUse counted at `recordedAt`, as a
// read-modify-write of the stored history under the store's lock, so uses
// recorded by other processes meanwhile are kept: the vendor's stored count
// goes down by one (the record goes at zero), and its time of last use goes
// back to `previous` (the record before that use) only while no later use has
// been recorded since. A damaged stored text is kept under a backup key first.
// Returns the history as stored. Throws when the store cannot be read or
// written (nothing is written then). Blocking.
VendorUsageHistory retractVendorUse(SettingsStore& store, const QString& vendor,
                                    const std::optional<detail::VendorHistory>& previous,
                                    const QDateTime& recordedAt,
                                    std::optional<StoreDamage>* damage = nullptr);

// Rewrites the whole history (a damaged stored text is kept first); throws on
// a failed write.
void saveVendorHistory(SettingsStore& store, const VendorUsageHistory& history);

} // namespace qm
