#include "core/vendors/vendor_history.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/base/timestamp.h"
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

VendorHistory VendorHistory::fromJson(const ordered_json& json) {
    if (!json.is_object()) {
        throw std::runtime_error("usage record is not an object");
    }
    const auto count = json.find("count");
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
    for (auto& [name, record] : m_entries) {
        if (name == vendor) {
            record = detail::VendorHistory{record.count + 1, now};
            return true;
        }
    }
    m_entries.append({vendor, detail::VendorHistory{1, now}});
    return true;
}

bool VendorUsageHistory::retract(const QString& vendor,
                                 const std::optional<detail::VendorHistory>& previous) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        detail::VendorHistory& record = m_entries[i].second;
        if (m_entries[i].first != vendor) {
            continue;
        }
        if (record.count <= 1) {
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

const detail::VendorHistory* VendorUsageHistory::find(const QString& vendor) const {
    for (const auto& entry : m_entries) {
        if (entry.first == vendor) {
            return &entry.second;
        }
    }
    return nullptr;
}

QList<QPair<QString, qint64>> VendorUsageHistory::counts() const {
    QList<QPair<QString, qint64>> result;
    result.reserve(m_entries.size());
    for (const auto& [name, record] : m_entries) {
        result.append({name, record.count});
    }
    return result;
}

QString VendorUsageHistory::toStoredJson() const {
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

VendorUsageHistory loadVendorHistory(const SettingsStore& store) {
    try {
        const std::optional<QString> text =
            store.readString(QString::fromLatin1(settings_keys::vendorHistory));
        if (!text) {
            return {};
        }
        return VendorUsageHistory::fromStoredJson(*text);
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("履歴の読み込みに失敗: ") + describeFailure(failure));
        return {};
    }
}

void saveVendorHistory(SettingsStore& store, const VendorUsageHistory& history) {
    store.writeString(QString::fromLatin1(settings_keys::vendorHistory), history.toStoredJson());
}

} // namespace qm
