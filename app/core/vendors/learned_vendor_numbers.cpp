/*
 * Keeps a list that maps registration numbers to vendors, and moves it between memory, JSON and
 * the settings store. A strict reader throws at the first fault, while a lenient one keeps the
 * entries that decode and reports damage; both use the same entry decoder. The store functions
 * take the lock, read leniently, have a damaged text backed up, and then write if needed. Learning
 * changes the list in memory, which reaches the store through a separate save.
 */
#include "core/vendors/learned_vendor_numbers.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/base/timestamp.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"

#include <QSet>

#include <stdexcept>

namespace qm {
namespace {

using nlohmann::ordered_json;

// Throws with the member's name in the message, so an absent member and one of the wrong type are
// refused alike.
QString requiredString(const ordered_json& object, const char* member) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_string())
        throw std::runtime_error(std::string("\"") + member + "\" is not a string");
    return QString::fromStdString(found->get<std::string>());
}

// The "numbers" array of a stored object of this build's version; nullptr for
// anything else.
const ordered_json* storedNumbers(const ordered_json& json) {
    // Tested first because the lookups below expect an object, and callers may pass any JSON
    // value.
    if (!json.is_object())
        return nullptr;
    const auto version = json.find("version");
    // The type test comes before the conversion, so a version stored as "1" or 1.0 is refused
    // rather than converted.
    if (version == json.end() || !version->is_number_integer() ||
        version->get<long long>() != LearnedVendorNumbers::storedVersion)
        return nullptr;
    const auto numbers = json.find("numbers");
    if (numbers == json.end() || !numbers->is_array())
        return nullptr;
    // Points into the caller's JSON value, which must outlive the use of the pointer.
    return &*numbers;
}

// Decodes one entry or throws; there is no partly filled result. The strict reader lets the
// exception through, while the lenient reader catches it for each entry and goes on.
LearnedVendorNumbers::Entry entryFromJson(const ordered_json& json) {
    if (!json.is_object())
        throw std::runtime_error("a learned number is not an object");
    LearnedVendorNumbers::Entry entry;
    entry.number = requiredString(json, "number");
    entry.vendor = requiredString(json, "vendor");
    const std::optional<QDateTime> learnedAt = parseIsoTimestamp(requiredString(json, "learnedAt"));
    if (!LearnedVendorNumbers::isRegistrationNumber(entry.number))
        throw std::runtime_error("\"number\" is not a registration number");
    if (entry.vendor.isEmpty())
        throw std::runtime_error("\"vendor\" is empty");
    if (!learnedAt)
        throw std::runtime_error("\"learnedAt\" is not an ISO 8601 date");
    entry.learnedAt = *learnedAt;
    return entry;
}

} // namespace

// Checks the form alone: "T1234567890123" passes, while a lower-case "t" or twelve digits fail.
bool LearnedVendorNumbers::isRegistrationNumber(const QString& text) {
    if (text.size() != 14 || text[0] != u'T')
        return false;
    // Comparing with '0' and '9' admits ASCII digits alone; full-width digits, which a Unicode
    // digit test would accept, are refused.
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// The hash gives up the insertion order. No vendor is overwritten here, because learning and both
// readers keep each number unique in the list.
QHash<QString, QString> LearnedVendorNumbers::vendorByNumber() const {
    QHash<QString, QString> map;
    for (const Entry& entry : m_entries)
        map.insert(entry.number, entry.vendor);
    return map;
}

bool LearnedVendorNumbers::learn(const QString& number, const QString& vendor,
                                 const QDateTime& now) {
    // Refusing bad input here keeps the list readable later, since the entry decoder rejects an
    // empty vendor or a malformed number.
    if (vendor.isEmpty() || !isRegistrationNumber(number))
        return false;
    for (Entry& entry : m_entries) {
        if (entry.number == number) {
            entry.vendor = vendor;
            entry.learnedAt = now;
            // True even when the vendor is the same as before, because the filing time is taken
            // over as well.
            return true;
        }
    }
    m_entries.append({number, vendor, now});
    return true;
}

// Stopping at the first match is enough, as a number occurs at most once.
bool LearnedVendorNumbers::forget(const QString& number) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].number == number) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

QString LearnedVendorNumbers::toStoredJson() const {
    ordered_json numbers = ordered_json::array();
    for (const Entry& entry : m_entries) {
        ordered_json item = ordered_json::object();
        item["number"] = json_text::utf8(entry.number);
        item["vendor"] = json_text::utf8(entry.vendor);
        item["learnedAt"] = json_text::utf8(isoLocalTimestamp(entry.learnedAt));
        numbers.push_back(std::move(item));
    }
    ordered_json json = ordered_json::object();
    json["version"] = storedVersion;
    json["numbers"] = std::move(numbers);
    return json_text::dump(json);
}

LearnedVendorNumbers LearnedVendorNumbers::fromStoredJson(const QString& text) {
    const ordered_json json = json_text::parse(text);
    // Gives a top level of the wrong type its own message; the helper below answers nullptr for
    // that and for a wrong version alike.
    if (!json.is_object())
        throw std::runtime_error("the learned numbers are not a JSON object");
    const ordered_json* numbers = storedNumbers(json);
    if (!numbers)
        throw std::runtime_error("the learned numbers have an unknown version or no \"numbers\"");
    LearnedVendorNumbers learned;
    for (const ordered_json& item : *numbers) {
        // A throw here leaves the function, so the entries gathered so far are dropped with the
        // local list.
        const Entry entry = entryFromJson(item);
        // A number stored twice is a damaged value, not a choice to make here.
        for (const Entry& known : learned.m_entries)
            if (known.number == entry.number)
                throw std::runtime_error("a registration number is stored twice");
        learned.m_entries.append(entry);
    }
    return learned;
}

LearnedVendorNumbers LearnedVendorNumbers::readableEntries(const QString& text, bool& damaged) {
    const std::optional<ordered_json> json =
        json_text::parseAs(text, ordered_json::value_t::object);
    const ordered_json* numbers = json ? storedNumbers(*json) : nullptr;
    // Assigned in both cases, so the caller's earlier value does not matter. A text that is no
    // JSON object, including an empty one, counts as damaged.
    damaged = !numbers;
    LearnedVendorNumbers learned;
    if (!numbers)
        return learned;
    // Finds repeated numbers by hash lookup instead of scanning the list for each entry.
    QSet<QString> seen;
    for (const ordered_json& item : *numbers) {
        try {
            // Decoding comes before the number is marked as seen. If the first entry for a number
            // has an empty vendor and a second one is sound, the second is kept.
            const Entry entry = entryFromJson(item);
            if (seen.contains(entry.number)) {
                damaged = true;
                continue;
            }
            seen.insert(entry.number);
            learned.m_entries.append(entry);
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    return learned;
}

namespace {

QString numbersKey() {
    return QString::fromLatin1(learnedVendorNumbersKey);
}

// The stored numbers as far as they can be read; a damaged text is kept under
// a backup key first. Call with the store's lock held. Throws when the store
// cannot be read or the backup cannot be written.
LearnedVendorNumbers readKeepingDamage(SettingsStore& store, std::optional<StoreDamage>* damage) {
    const std::optional<QString> text = store.readString(numbersKey());
    // An empty text is treated like an absent key; passed on to the lenient reader, it would be
    // reported as damage and backed up.
    if (!text || text->isEmpty())
        return {};
    bool damaged = false;
    LearnedVendorNumbers numbers = LearnedVendorNumbers::readableEntries(*text, damaged);
    if (damaged) {
        // The backup must exist before a caller writes the list, since that write replaces the
        // text holding the unreadable entries. If it throws, the caller's write is not reached.
        const StoreDamage kept = keepDamagedValue(store, numbersKey(), *text);
        debugLog(QStringLiteral("登録番号の一部が壊れています。読み取れた番号: ") +
                 QString::number(numbers.entries().size()) + QStringLiteral("件、退避先: ") +
                 kept.backupKey);
        // Left untouched when nothing is damaged, so callers should pass an empty optional.
        if (damage)
            *damage = kept;
    }
    return numbers;
}

} // namespace

LearnedVendorNumbers loadLearnedVendorNumbers(SettingsStore& store,
                                              std::optional<StoreDamage>* damage) {
    try {
        LearnedVendorNumbers numbers;
        // The lock covers reading and backing up together, so the text that is kept is the one
        // that was decoded.
        store.exclusively([&] { numbers = readKeepingDamage(store, damage); });
        return numbers;
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("登録番号の読み込みに失敗: ") + describeFailure(failure));
    }
    // Without the lock or the backup (a read-only settings folder): what can
    // be read, the stored text left as it is.
    try {
        // Required by the reader but not passed on: this fallback makes no backup, so it has no
        // place to report.
        bool damaged = false;
        const std::optional<QString> text = store.readString(numbersKey());
        return text ? LearnedVendorNumbers::readableEntries(*text, damaged)
                    : LearnedVendorNumbers();
    } catch (const std::exception&) {
        return {};
    }
}

void saveLearnedVendorNumbers(SettingsStore& store, const LearnedVendorNumbers& numbers) {
    store.exclusively([&] {
        // Called for its backup alone; the numbers it returns are ignored, and the caller's list
        // replaces the stored one.
        readKeepingDamage(store, nullptr);
        store.writeString(numbersKey(), numbers.toStoredJson());
    });
}

LearnedVendorNumbers forgetLearnedVendorNumber(SettingsStore& store, const QString& number,
                                               bool* wasKnown) {
    LearnedVendorNumbers numbers;
    bool known = false;
    store.exclusively([&] {
        // Reading inside the lock is what keeps entries stored by other processes; a list loaded
        // earlier could lack them.
        numbers = readKeepingDamage(store, nullptr);
        known = numbers.forget(number);
        // With an unknown number the stored text stays as it is, even if some of its entries could
        // not be read.
        if (known)
            store.writeString(numbersKey(), numbers.toStoredJson());
    });
    // Set after the locked section has finished, so a failed read or write throws past this and
    // leaves the caller's flag unchanged.
    if (wasKnown)
        *wasKnown = known;
    return numbers;
}

} // namespace qm
