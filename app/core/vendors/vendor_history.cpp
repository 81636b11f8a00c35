/*
 * Keeps a use count and a time of last use per vendor, in the order the vendors were first used,
 * and stores them as one JSON object text under a single settings key. Reading salvages record by
 * record: a record that does not decode is dropped, and the raw text is backed up before anything
 * can overwrite it. Recording and retracting a use run read, change and write inside one hold of
 * the store's lock, so a change is based on what is stored at that moment and not on a copy loaded
 * earlier.
 */
#include "core/vendors/vendor_history.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/base/timestamp.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"

#include <limits>
#include <stdexcept>

namespace qm {

using nlohmann::ordered_json;

namespace detail {

ordered_json VendorHistory::toJson() const {
    ordered_json json = ordered_json::object();
    json["count"] = count;
    json["lastUsed"] = json_text::utf8(isoLocalTimestamp(lastUsed));
    return json;
}

// Checks the shape before converting and throws on the first mismatch. fromStoredJson lets that
// end the whole load, while readableRecords catches it for each record.
VendorHistory VendorHistory::fromJson(const ordered_json& json) {
    if (!json.is_object()) {
        throw std::runtime_error("usage record is not an object");
    }
    const auto count = json.find("count");
    // is_number_integer() holds for signed and unsigned values alike, but a fraction such as 5.0
    // fails it. The limit matters for unsigned values alone: 9223372036854775808 is one above the
    // largest qint64 and would turn negative in the conversion below.
    if (count == json.end() || !count->is_number_integer() ||
        (count->is_number_unsigned() &&
         count->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))) {
        throw std::runtime_error("\"count\" is not an integer");
    }
    const auto lastUsed = json.find("lastUsed");
    if (lastUsed == json.end() || !lastUsed->is_string()) {
        throw std::runtime_error("\"lastUsed\" is not a string");
    }
    const std::optional<QDateTime> time =
        parseIsoTimestamp(QString::fromStdString(lastUsed->get<std::string>()));
    if (!time) {
        throw std::runtime_error("\"lastUsed\" is not an ISO 8601 date");
    }
    return VendorHistory{count->get<qint64>(), *time};
}

} // namespace detail

bool VendorUsageHistory::add(const QString& vendor, const QDateTime& now) {
    if (vendor.isEmpty()) {
        return false;
    }
    // The binding is a reference, so assigning to the record changes the list entry in place and
    // the vendor keeps its position.
    for (auto& [name, record] : m_entries) {
        if (name == vendor) {
            // One more than the largest qint64 would be signed overflow, which is undefined
            // behaviour, so the count stays there while the time still moves on.
            const qint64 count = record.count == std::numeric_limits<qint64>::max()
                                     ? record.count
                                     : record.count + 1;
            record = detail::VendorHistory{count, now};
            return true;
        }
    }
    m_entries.append({vendor, detail::VendorHistory{1, now}});
    return true;
}

// With a count of 3 and a `previous`, the record ends at 2 with the earlier time; with a count of
// 1 it disappears, and a later add() puts the vendor at the end of the list. Without `previous`
// the time stays as it is.
bool VendorUsageHistory::retract(const QString& vendor,
                                 const std::optional<detail::VendorHistory>& previous) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        detail::VendorHistory& record = m_entries[i].second;
        if (m_entries[i].first != vendor) {
            continue;
        }
        if (record.count <= 1) {
            // This invalidates `record` and shifts the later indexes, which is harmless because
            // the loop is left right after.
            m_entries.removeAt(i);
        } else {
            record.count -= 1;
            if (previous) {
                record.lastUsed = previous->lastUsed;
            }
        }
        return true;
    }
    return false;
}

// The pointer leads into the list itself, so use it before the next add() or retract() on this
// history; null means the vendor has no record.
const detail::VendorHistory* VendorUsageHistory::find(const QString& vendor) const {
    for (const auto& entry : m_entries) {
        if (entry.first == vendor) {
            return &entry.second;
        }
    }
    return nullptr;
}

// The order matters to sortedByUseCount, which keeps it for equal counts: A 2, B 5, C 2 comes out
// as B, A, C.
QList<QPair<QString, qint64>> VendorUsageHistory::counts() const {
    QList<QPair<QString, qint64>> result;
    result.reserve(m_entries.size());
    for (const auto& [name, record] : m_entries) {
        result.append({name, record.count});
    }
    return result;
}

QString VendorUsageHistory::toStoredJson() const {
    // An ordered object keeps the keys as inserted. The default nlohmann object sorts them by
    // name, and the history's order would be lost at the next load.
    ordered_json json = ordered_json::object();
    for (const auto& [name, record] : m_entries) {
        json[json_text::utf8(name)] = record.toJson();
    }
    return json_text::dump(json);
}

VendorUsageHistory VendorUsageHistory::fromStoredJson(const QString& text) {
    const ordered_json json = json_text::parse(text);
    if (!json.is_object()) {
        throw std::runtime_error("the stored history is not a JSON object");
    }
    VendorUsageHistory history;
    for (const auto& [name, value] : json.items()) {
        history.m_entries.append(
            {QString::fromStdString(name), detail::VendorHistory::fromJson(value)});
    }
    return history;
}

// For a text with a good record A and a record B whose count is a string, the result holds A and
// `damaged` is true. The flag is set either way, so its value before the call does not matter.
VendorUsageHistory VendorUsageHistory::readableRecords(const QString& text, bool& damaged) {
    const auto json = json_text::parseAs(text, ordered_json::value_t::object);
    damaged = !json;
    if (!json) {
        return {};
    }
    VendorUsageHistory history;
    for (const auto& [name, value] : json->items()) {
        // The try sits inside the loop so that a bad record costs only itself.
        try {
            history.m_entries.append(
                {QString::fromStdString(name), detail::VendorHistory::fromJson(value)});
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    return history;
}

namespace {

QString historyKey() {
    return QString::fromLatin1(settings_keys::vendorHistory);
}

// The stored history as far as it can be read; a damaged text is kept under
// a backup key first. Call with the store's lock held. Throws when the store
// cannot be read.
VendorUsageHistory readKeepingDamage(SettingsStore& store, std::optional<StoreDamage>* damage) {
    const std::optional<QString> text = store.readString(historyKey());
    // An absent or empty value means no history yet. Without this test an empty text would fail to
    // parse as an object and be reported as damage.
    if (!text || text->isEmpty()) {
        return {};
    }
    bool damaged = false;
    VendorUsageHistory history = VendorUsageHistory::readableRecords(*text, damaged);
    if (damaged) {
        // The backup has to come before the return: callers go on to write a history that lacks
        // the unreadable records over this same key. If the backup throws, that write is not
        // reached.
        const StoreDamage kept = keepDamagedValue(store, historyKey(), *text);
        debugLog(QStringLiteral("履歴の一部が壊れています。読み取れた記録: ") +
                 QString::number(history.size()) + QStringLiteral("件、退避先: ") + kept.backupKey);
        if (damage) {
            *damage = kept;
        }
    }
    return history;
}

} // namespace

VendorUsageHistory loadVendorHistory(SettingsStore& store, std::optional<StoreDamage>* damage) {
    try {
        VendorUsageHistory history;
        store.exclusively([&] { history = readKeepingDamage(store, damage); });
        return history;
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("履歴の読み込みに失敗: ") + describeFailure(failure));
        // Without the lock (a read-only settings folder) the readable
        // records still load; the damaged text stays where it is.
        try {
            // The flag only satisfies the signature here; this path writes nothing, so it makes no
            // backup.
            bool damaged = false;
            const std::optional<QString> text = store.readString(historyKey());
            return text ? VendorUsageHistory::readableRecords(*text, damaged)
                        : VendorUsageHistory();
        } catch (const std::exception&) {
            return {};
        }
    }
}

VendorUsageHistory recordVendorUse(SettingsStore& store, const QString& vendor,
                                   const QDateTime& now, std::optional<StoreDamage>* damage) {
    VendorUsageHistory history;
    store.exclusively([&] {
        history = readKeepingDamage(store, damage);
        // An empty vendor name changes nothing, so the write is skipped and the history is
        // returned as read.
        if (history.add(vendor, now)) {
            store.writeString(historyKey(), history.toStoredJson());
        }
    });
    return history;
}

// Say a use recorded at 10:00 made the count 3 and `previous` says 09:00. If the stored time is
// still 10:00, the record goes back to 2 and 09:00. If another use followed at 10:05, the count
// goes from 4 to 3 and 10:05 stays.
VendorUsageHistory retractVendorUse(SettingsStore& store, const QString& vendor,
                                    const std::optional<detail::VendorHistory>& previous,
                                    const QDateTime& recordedAt,
                                    std::optional<StoreDamage>* damage) {
    VendorUsageHistory history;
    store.exclusively([&] {
        history = readKeepingDamage(store, damage);
        const detail::VendorHistory* current = history.find(vendor);
        // A use recorded after this one keeps its own time.
        const bool usedSince = current && current->lastUsed != recordedAt;
        if (history.retract(vendor, usedSince ? std::nullopt : previous)) {
            store.writeString(historyKey(), history.toStoredJson());
        }
    });
    return history;
}

void saveVendorHistory(SettingsStore& store, const VendorUsageHistory& history) {
    store.exclusively([&] {
        // Called for its backup alone; the history it returns is dropped. The given history then
        // replaces the stored one without merging, so uses stored since it was loaded do not
        // survive. A store that cannot be read throws here, before the write.
        readKeepingDamage(store, nullptr);
        store.writeString(historyKey(), history.toStoredJson());
    });
}

} // namespace qm
