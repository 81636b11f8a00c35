// The stored usage history ("vendor_history") decoded from arbitrary text.
// Decoding is all-or-nothing and may only throw; loading through the store
// never throws and yields the decoded history, or the records that decode on
// their own when the text is damaged. A
// decoded history re-encodes to a fixed point.
#include "fuzz_support.h"

#include "core/storage/settings_store.h"
#include "core/vendors/vendor_history.h"

#include <optional>

using namespace qm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textFromBytes(data, size);

    std::optional<VendorUsageHistory> decoded;
    try {
        decoded = VendorUsageHistory::fromStoredJson(text);
    } catch (const std::exception&) {
    }

    static SettingsStore store(fuzz::scratchDirectory() + QStringLiteral("/history.ini"));
    store.writeString(QString::fromLatin1(settings_keys::vendorHistory), text);
    VendorUsageHistory loaded;
    try {
        loaded = loadVendorHistory(store);
    } catch (const std::exception& failure) {
        fuzz::fail("loadVendorHistory threw", QString::fromUtf8(failure.what()) + u'\n' + text);
    }
    if (!decoded) {
        // Damage costs only the damaged records: the load holds exactly the
        // records that decode on their own.
        bool damaged = false;
        const VendorUsageHistory readable = VendorUsageHistory::readableRecords(text, damaged);
        if (loaded.toStoredJson() != readable.toStoredJson()) {
            fuzz::fail("a damaged history did not load its readable records", text);
        }
        return 0;
    }
    if (loaded.toStoredJson() != decoded->toStoredJson()) {
        fuzz::fail("loading through the store differs from decoding", text);
    }

    const QString first = decoded->toStoredJson();
    VendorUsageHistory again;
    try {
        again = VendorUsageHistory::fromStoredJson(first);
    } catch (const std::exception& failure) {
        fuzz::fail("the encoded history does not decode",
                   QString::fromUtf8(failure.what()) + u'\n' + first);
    }
    if (again.toStoredJson() != first || again.size() != decoded->size()) {
        fuzz::fail("encode/decode is not a fixed point", first + u'\n' + again.toStoredJson());
    }
    for (const auto& [vendor, record] : decoded->entries()) {
        const detail::VendorHistory* reread = again.find(vendor);
        if (reread == nullptr || reread->count != record.count) {
            fuzz::fail("a record changed on re-decoding", vendor);
        }
    }
    return 0;
}
