#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace qm {

class SettingsStore;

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
    // anything changed.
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

private:
    QList<QPair<QString, detail::VendorHistory>> m_entries;
};

// Absent key or any failure: empty history (failure written to the debug log).
VendorUsageHistory loadVendorHistory(const SettingsStore& store);
// Rewrites the whole history; throws on a failed write.
void saveVendorHistory(SettingsStore& store, const VendorUsageHistory& history);

} // namespace qm
