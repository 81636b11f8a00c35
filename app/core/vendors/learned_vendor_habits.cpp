/*
 * Keeps the date and amount words learned for each vendor as one JSON text in the settings store.
 * Loading decodes that text leniently and falls back to an empty list. Learning and forgetting
 * share one helper, which decodes the text inside the store's update callback, lets the caller
 * edit the list, and encodes it again if the edit reports a change. No list is held between calls.
 */
#include "core/vendors/learned_vendor_habits.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/storage/settings_store.h"

#include <algorithm>

namespace qm {
namespace {

using nlohmann::ordered_json;

// Written into the text and compared on reading; a text with another number reads as an empty
// list.
constexpr int storedVersion = 1;

QString key() {
    return QString::fromLatin1(learnedVendorHabitsKey);
}

// Absent and non-string members both come back empty, so one bad field does not cost the entry its
// other field.
QString stringMember(const ordered_json& item, const char* name) {
    const auto found = item.find(name);
    if (found == item.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

// One read-modify-write of the stored list under the store's lock.
QList<LearnedVendorHabit>
changeStored(SettingsStore& store, const std::function<bool(QList<LearnedVendorHabit>&)>& change) {
    // Declared outside the callback so that the edited list can still be returned after the update
    // ends.
    QList<LearnedVendorHabit> habits;
    store.updateString(key(), [&](const std::optional<QString>& stored) -> std::optional<QString> {
        habits = stored ? readableVendorHabits(*stored) : QList<LearnedVendorHabit>{};
        // An edit that reports no change hands back nullopt instead of a new text.
        if (!change(habits))
            return std::nullopt;
        return vendorHabitsJson(habits);
    });
    return habits;
}

} // namespace

QString vendorHabitsJson(const QList<LearnedVendorHabit>& habits) {
    ordered_json vendors = ordered_json::array();
    for (const LearnedVendorHabit& entry : habits) {
        ordered_json item = ordered_json::object();
        item["vendor"] = json_text::utf8(entry.vendor);
        item["date"] = json_text::utf8(entry.habit.dateWords);
        item["amount"] = json_text::utf8(entry.habit.amountWords);
        vendors.push_back(std::move(item));
    }
    ordered_json json = ordered_json::object();
    json["version"] = storedVersion;
    json["vendors"] = std::move(vendors);
    return json_text::dump(json);
}

QList<LearnedVendorHabit> readableVendorHabits(const QString& text) {
    QList<LearnedVendorHabit> habits;
    const std::optional<ordered_json> json =
        json_text::parseAs(text, ordered_json::value_t::object);
    // The contains test must come before the const operator[], which has no defined result for a
    // missing key.
    if (!json || json->value("version", 0) != storedVersion || !json->contains("vendors") ||
        !(*json)["vendors"].is_array())
        return habits;
    for (const ordered_json& item : (*json)["vendors"]) {
        if (!item.is_object())
            continue;
        LearnedVendorHabit entry{stringMember(item, "vendor"),
                                 {stringMember(item, "date"), stringMember(item, "amount")}};
        const bool known = std::any_of(habits.begin(), habits.end(),
                                       [&](const auto& h) { return h.vendor == entry.vendor; });
        // One taught field is enough: a date with an empty amount is kept. When a vendor appears
        // twice, the first usable entry wins.
        if (!entry.vendor.isEmpty() && !entry.habit.isEmpty() && !known)
            habits.append(entry);
    }
    return habits;
}

QList<LearnedVendorHabit> loadVendorHabits(SettingsStore& store) {
    try {
        if (const std::optional<QString> text = store.readString(key()))
            return readableVendorHabits(*text);
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("取引先ごとの読み取りの読み込みに失敗: ") +
                 describeFailure(failure));
    }
    return {};
}

bool learnVendorHabit(SettingsStore& store, const QString& vendor, const VendorHabit& taught) {
    // Since at least one field is taught beyond this point, an entry appended below never stays
    // empty and always counts as a change.
    if (vendor.isEmpty() || taught.isEmpty())
        return false;
    bool changed = false;
    changeStored(store, [&](QList<LearnedVendorHabit>& habits) {
        auto entry = std::find_if(habits.begin(), habits.end(),
                                  [&](const LearnedVendorHabit& h) { return h.vendor == vendor; });
        if (entry == habits.end()) {
            habits.append({vendor, {}});
            // Appending may move the list's storage, so the iterator is taken again.
            entry = habits.end() - 1;
        }
        // A copy, because the entry is edited in place before the comparison. Teaching the same
        // date words again with an empty amount leaves both fields equal, and the result is false.
        const VendorHabit before = entry->habit;
        if (!taught.dateWords.isEmpty())
            entry->habit.dateWords = taught.dateWords;
        if (!taught.amountWords.isEmpty())
            entry->habit.amountWords = taught.amountWords;
        changed = entry->habit != before;
        return changed;
    });
    return changed;
}

QList<LearnedVendorHabit> forgetVendorHabit(SettingsStore& store, const QString& vendor) {
    return changeStored(store, [&](QList<LearnedVendorHabit>& habits) {
        const qsizetype before = habits.size();
        // Comparing sizes makes forgetting an unknown vendor, or clearing an empty list, count as
        // no change.
        habits.removeIf(
            [&](const LearnedVendorHabit& h) { return vendor.isEmpty() || h.vendor == vendor; });
        return habits.size() != before;
    });
}

} // namespace qm
